/*
 * Builds a small folder for each case, runs find_bin_file on it and compares the name found. The
 * rows cover the extension rule, the kinds of entry that must be passed over and the choice among
 * several matches. A last test takes a folder that does not exist.
 */
#include "handler/firmware/find_bin_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace norva::handler::firmware {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::vector<std::string> files;    // plain files at the top (a "/" puts one in a subfolder)
  std::vector<std::string> folders;  // folders at the top
  // A case with links needs at least one file, because the first one is their target.
  std::vector<std::string> links;    // links at the top, to the first file
  std::string expected;              // the file name found; empty: none
};

TEST(FindBinFile, TakesTheLastMatchingRegularFileByName) {
  const Case cases[] = {
      {"a text file and an image", {"readme.txt", "fw.bin"}, {}, {}, "fw.bin"},
      {"extensions holding bin", {"a.bin2"}, {}, {}, "a.bin2"},
      {"cabinet", {"a.cabinet"}, {}, {}, "a.cabinet"},
      {"upper case does not match", {"FW.BIN"}, {}, {}, ""},
      {"the name before the dot does not count", {"bin.txt", "binary"}, {}, {}, ""},
      {"a leading dot is no extension", {".bin"}, {}, {}, ""},
      {"only the top level", {"sub/fw.bin"}, {}, {}, ""},
      {"a folder named like an image", {"x.txt"}, {"dir.bin"}, {}, ""},
      {"a link named like an image", {"x.txt"}, {}, {"fw.bin"}, ""},
      {"several: the last by name", {"b.bin", "c.bin", "a.bin"}, {"z.bin"}, {}, "c.bin"},
  };
  for (const auto& c : cases) {
    const fs::path root = fs::temp_directory_path() / ("norva_find_bin_" + std::to_string(::getpid()));
    // The cases share one path within the process, so each starts by clearing it.
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& file : c.files) {
      // Makes the subfolder for a name such as "sub/fw.bin"; for a plain name the parent is the
      // root, which is there already.
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << "x";
    }
    for (const auto& folder : c.folders) fs::create_directories(root / folder);
    // The target is an existing regular file, so the case fails if the search ever follows links.
    for (const auto& link : c.links) fs::create_symlink(root / c.files.front(), root / link);
    const auto found = find_bin_file(root);
    // No result compares as the empty name, which no file can have.
    EXPECT_EQ(found ? found->filename().string() : "", c.expected) << c.name;
    // Comparing names alone would not show a match taken from a deeper folder.
    if (found) EXPECT_EQ(found->parent_path(), root) << c.name;
    fs::remove_all(root);
  }
}

TEST(FindBinFile, AFolderThatCannotBeListedFindsNothing) {
  EXPECT_FALSE(find_bin_file(fs::temp_directory_path() / "norva_no_such_folder_for_bin").has_value());
}

}  // namespace
}  // namespace norva::handler::firmware
