// The lens folder of a flight and the photos the job probes.
#include "handler/puzzles/lens_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace norva::handler::puzzles {
namespace {

namespace fs = std::filesystem;

class LensFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name give each test its own tree, so tests running at the same
    // time do not see each other's folders.
    root_ = fs::temp_directory_path() / ("norva_lens_" + std::to_string(::getpid()) + "_" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    // A tree left by a killed run with the same process id would add entries and upset the counts.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  void file(const std::string& relative) const {
    // An ofstream creates no folders, and it would fail silently if the parent were absent.
    fs::create_directories(fs::path(at(relative)).parent_path());
    std::ofstream(at(relative)) << "x";
  }
  fs::path root_;
};

TEST_F(LensFolder, FirstFolderNamedForTheDownView) {
  struct Case {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::optional<std::string> found;
  } cases[] = {
      {{"A/X"}, {"A/Y/1.JPG"}, "A/X"},
      {{"B/x_lens"}, {}, "B/x_lens"},
      {{"C/Down"}, {}, "C/Down"},
      {{"D/downward"}, {}, "D/downward"},
      {{"E/Y", "E/DSC"}, {"E/X1.JPG", "E/Down.txt"}, std::nullopt},  // files do not count
      {{}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const auto& folder : c.folders) fs::create_directories(at(folder));
    for (const auto& name : c.files) file(name);
    // The folder searched is the parent of the row's first folder, so "A/X" searches "A"; the row
    // without folders uses "F", which no other row fills.
    const std::string flight = at(c.folders.empty() ? "F" : fs::path(c.folders[0]).parent_path().string());
    fs::create_directories(flight);
    EXPECT_EQ(find_lens_folder(flight), c.found ? std::optional(at(*c.found)) : std::nullopt) << flight;
  }
  EXPECT_EQ(find_lens_folder(at("missing")), std::nullopt);
  // A link to a folder is not a lens folder.
  fs::create_directories(at("G"));
  // The first row above made A/X, so this link leads to a real folder and is refused for being a
  // link, not for dangling.
  fs::create_directory_symlink(at("A/X"), at("G/X"));
  EXPECT_EQ(find_lens_folder(at("G")), std::nullopt);
}

TEST_F(LensFolder, TheNameAloneChoosesThePhotosAndEveryEntryCounts) {
  for (const auto* name : {"X0001.JPG", "X0002.JPG", "x_notes.txt", "Y0001.JPG", "thumbs.db", "DSC0001.JPG",
                           "DSCX001.JPG", "box.JPG"}) {
    file(std::string("X/") + name);
  }
  fs::create_directories(at("X/Xsub"));
  LensListing listing = list_lens_folder(at("X"));
  // Eight files and the folder Xsub make nine entries, though only five of them are chosen below.
  EXPECT_EQ(listing.entries, 9u);
  // Directory iteration has no set order. Sorting by bytes puts "X" before "b" and "b" before "x",
  // which is the order expected here.
  std::sort(listing.photos.begin(), listing.photos.end());
  EXPECT_EQ(listing.photos, (std::vector<std::string>{at("X/X0001.JPG"), at("X/X0002.JPG"), at("X/Xsub"),
                                                      at("X/box.JPG"), at("X/x_notes.txt")}));
  EXPECT_EQ(list_lens_folder(at("none")).entries, 0u);
}

}  // namespace
}  // namespace norva::handler::puzzles
