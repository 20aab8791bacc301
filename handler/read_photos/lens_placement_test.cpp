// Rows whose lens cell does not read, from the camera's POS file to the photos of its lens folders:
// a table of spoiled lines of a five-lens flight (four shots, written shot after shot as a camera
// writes them). Whatever the case, no row is paired with another shot's photo, and every photo is
// either paired with its own row or comes as an unreadable row that says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "handler/read_photos/log_capture_test.h"
#include "handler/read_photos/photo_pairing.h"
#include "handler/read_photos/pos_file_readers.h"

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

using Shot = std::pair<int, int>;  // lens, shot (1 to 4)
constexpr const char* kLetters = "QYXHZ";

struct Case {
  const char* name;
  std::map<Shot, std::string> spoiled;  // the line of a shot as it stands in the file
  std::set<Shot> listed;                // the photos that come as unreadable rows
  std::set<Shot> rows_without_photo;    // readable rows that may not take a photo
  std::string appended;                 // a line after the last shot
};

std::string line_of(int lens, int shot) {
  return std::to_string(shot) + "," + std::to_string(lens) + ",0000" + std::to_string(shot) + ",22." +
         std::to_string(lens) + std::to_string(shot) + ",113.9";
}

class LensPlacement : public ::testing::Test {
 protected:
  LensPlacement() : root_(fs::temp_directory_path() / ("norva_lens_placement_" + std::to_string(::getpid()))) {}
  ~LensPlacement() override { fs::remove_all(root_); }

  LensFolderPairing read_and_pair(const Case& c) {
    fs::remove_all(root_);
    std::vector<FlightPath> paths;
    std::string pos = "Id,Camera,Group,Lat,Lon\r\n";
    for (int shot = 1; shot <= 4; ++shot) {
      for (int lens = 1; lens <= 5; ++lens) {
        const auto spoiled = c.spoiled.find({lens, shot});
        pos += (spoiled != c.spoiled.end() ? spoiled->second : line_of(lens, shot)) + "\r\n";
      }
    }
    for (int lens = 1; lens <= 5; ++lens) {
      const fs::path folder = root_ / std::string(1, kLetters[lens - 1]);
      fs::create_directories(folder);
      for (int shot = 1; shot <= 4; ++shot) {
        std::ofstream(folder / (std::string(1, kLetters[lens - 1]) + "_000" + std::to_string(shot) + ".JPG")) << "x";
      }
      paths.push_back({static_cast<std::uint32_t>(lens), "d", 0, 0, folder.string()});
    }
    pos += c.appended;
    std::ofstream(root_ / "12.txt", std::ios::binary) << pos;
    auto rows = read_pos_file((root_ / "12.txt").string());
    EXPECT_TRUE(rows.ok());
    return pair_lens_folder_photos(std::move(rows).value(), paths);
  }

  static Shot shot_of_photo(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return {static_cast<int>(std::string(kLetters).find(name[0])) + 1, name[5] - '0'};
  }

  fs::path root_;
};

TEST_F(LensPlacement, NoRowTakesAnotherShotsPhotoAndEveryPhotoIsAccountedFor) {
  const Case cases[] = {
      {"a Camera cell \"two\": the group leaves one lens", {{{2, 2}, "2,two,00002,22.22,113.9"}}, {{2, 2}}, {}},
      {"an empty Camera cell", {{{3, 1}, "1,,00001,22.31,113.9"}}, {{3, 1}}, {}},
      {"a lens number out of range", {{{5, 4}, "4,7,00004,22.54,113.9"}}, {{5, 4}}, {}},
      {"neither Camera nor Group: the lens one photo short of rows", {{{4, 3}, "3"}}, {{4, 3}}, {}},
      {"an empty Group: the photo counts decide", {{{1, 4}, "4,x,,22.14,113.9"}}, {{1, 4}}, {}},
      // Which lens takes which of the two is not known: the rows of both lenses before the later
      // one stand without photos, and the photos the rows after it do not take are listed.
      {"two rows with neither Camera nor Group",
       {{{4, 1}, "1"}, {{2, 2}, "2,"}},
       {{2, 1}, {2, 2}, {4, 1}},
       {{2, 1}}},
      {"two rows of one shot without lens",
       {{{2, 2}, "2,two,00002,22.22,113.9"}, {{3, 2}, "2,,00002,22.32,113.9"}},
       {{2, 1}, {2, 2}, {3, 1}, {3, 2}},
       {{2, 1}, {3, 1}}},
      // No lens has a photo to spare for it: it is no shot's row, and nothing changes.
      {"a line that is no shot's row", {}, {}, {}, "END\r\n \r\n"},
  };
  LogCapture log;  // the failed rows are logged
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LensFolderPairing pairing = read_and_pair(c);
    std::map<Shot, int> photo_taken;
    std::set<Shot> listed;
    std::set<Shot> without_photo;
    for (const PosRecord& row : pairing.rows) {
      const int lens = static_cast<int>(row.camera);
      ASSERT_TRUE(lens >= 1 && lens <= 5) << row.id;
      if (row.includes != true) {
        EXPECT_FALSE(row.unreadable);
        without_photo.insert({lens, std::stoi(row.group.substr(4))});
        continue;
      }
      ASSERT_TRUE(row.path);
      const Shot photo = shot_of_photo(*row.path);
      ++photo_taken[photo];
      EXPECT_EQ(photo.first, lens) << *row.path;
      if (row.unreadable) {
        listed.insert(photo);
        EXPECT_FALSE(row.lat);
        continue;
      }
      // A readable row takes its own shot's photo only.
      EXPECT_EQ(row.group, "0000" + std::to_string(photo.second)) << *row.path;
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(without_photo, c.rows_without_photo);
    EXPECT_EQ(photo_taken.size(), 20u);
    for (const auto& [photo, times] : photo_taken) EXPECT_EQ(times, 1) << photo.first << "/" << photo.second;
    for (const PosRecord& row : pairing.rows) {
      if (!row.unreadable) continue;
      // Each listed photo says why: its own line that did not read, or that its row cannot be told.
      EXPECT_EQ(row.unreadable->rfind("POS文件第", 0), 0u) << *row.unreadable;
      EXPECT_EQ(row.unreadable->find("无法确定该行属于哪个镜头") != std::string::npos, !c.rows_without_photo.empty())
          << *row.unreadable;
    }
  }
}

}  // namespace
}  // namespace norva::handler::read_photos
