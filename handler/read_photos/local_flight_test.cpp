// Local flight folders: which files are read, the photo of each row (exact name before substring),
// group and lens of a row, the mosaic preview path.
#include "handler/read_photos/local_flight.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "handler/puzzles/preview_path.h"
#include "handler/read_photos/log_capture_test.h"

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch folder. The process id in its name keeps test programs running
// at the same time apart, and the constructor clears what an earlier run with the same id may have
// left.
class LocalFlight : public ::testing::Test {
 protected:
  LocalFlight() : root_(fs::temp_directory_path() / ("norva_local_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~LocalFlight() override { fs::remove_all(root_); }
  // Creates the parent folders as well, so a test can lay out a tree from relative paths alone.
  // Binary mode writes the bytes exactly as given.
  void file(const std::string& relative, const std::string& text = "x") {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  fs::path root_;
};

// A row as it stands before completion: only the name and, if given, the lens are set.
LocalPosRecord named(std::string name, std::optional<CameraNumber> camera = std::nullopt) {
  LocalPosRecord row;
  row.file_name = std::move(name);
  row.camera = camera;
  return row;
}

TEST_F(LocalFlight, ReadsPosFilesAndSubfolderPhotos) {
  LogCapture log;
  // The second row has an empty Camera cell, so its lens has to come from the Y of its name.
  file("F/route_TransformedPOS.csv", "Name,Camera,Group\nQ_001_00001.JPG,1,g\nY_001_00001.JPG,,g\n");
  // Has ".csv" inside its name, not at the end, and is still read; the upper-case ".CSV" below is
  // not.
  file("F/TransformedPOS.csv.bak", "Name\nmissing.JPG\n");
  file("F/route_TransformedPOS.CSV", "Name\nnot_read.JPG\n");
  // The byte 0xff occurs nowhere in valid UTF-8, so this file is refused as a whole and logged.
  file("F/bad_TransformedPOS.csv", "Name\n\xff\n");
  // Lies directly in the flight folder, not in a subfolder, and must be absent from the photo
  // list.
  file("F/top.JPG");
  // Y is written before Q so that the expected order can only come from sorting by name, not from
  // creation.
  file("F/Y/Y_001_00001.JPG");
  file("F/Y/Y_001_00001.DNG");
  file("F/Q/Q_001_00001.JPG");
  file("F/Q/deep/Q_001_00002.JPG");
  auto files = read_local_flight_pos(at("F"));
  ASSERT_TRUE(files.ok()) << files.error();
  EXPECT_EQ(files->photos, (std::vector<std::string>{at("F/Q/Q_001_00001.JPG"), at("F/Q/deep/Q_001_00002.JPG"),
                                                     at("F/Y/Y_001_00001.JPG")}));
  EXPECT_EQ(files->raw_photos, std::vector<std::string>{at("F/Y/Y_001_00001.DNG")});
  // Files in name order: TransformedPOS.csv.bak comes before route_TransformedPOS.csv.
  ASSERT_EQ(files->rows.size(), 3u);
  EXPECT_EQ(files->rows[0].file_name, "missing.JPG");
  // A row without a photo is kept and marked, not dropped.
  EXPECT_EQ(files->rows[0].includes, false);
  EXPECT_EQ(files->rows[1].path, at("F/Q/Q_001_00001.JPG"));
  EXPECT_EQ(files->rows[1].photogroup_name, "Q");
  // Taken from the file name, replacing the "g" of the Group column; the "001" before it is too
  // short to count.
  EXPECT_EQ(files->rows[1].group, "00001");
  EXPECT_EQ(files->rows[2].camera, CameraNumber::kRight);
  EXPECT_EQ(files->rows[2].path, at("F/Y/Y_001_00001.JPG"));
  // Exactly one line: the skipped ".CSV" file and the row without a photo are not logged as
  // errors.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR 读取本地架次pos失败:drive:\"" + at("F/bad_TransformedPOS.csv") +
                                                  "\",报错信息stream did not contain valid UTF-8"});
}

TEST(CompleteLocalPosRecords, ExactNameFirstThenSubstringNeverForAnEmptyName) {
  // DSC00012.JPG stands first on purpose: a search by substring alone would give it to the row
  // "DSC0001".
  const std::vector<std::string> photos = {"/f/X/DSC00012.JPG", "/f/X/DSC0001.JPG", "/f/X/IMG_7.JPG", "/f/X/a.b.JPG"};
  const struct {
    std::string name;
    std::optional<std::string> path;
  } cases[] = {
      {"DSC0001", "/f/X/DSC0001.JPG"},      // the stem, not DSC00012.JPG which merely contains it
      {"DSC0001.JPG", "/f/X/DSC0001.JPG"},  // the file name
      {"DSC000", "/f/X/DSC00012.JPG"},      // no exact name: the first path containing it
      {"a.b", "/f/X/a.b.JPG"},
      {"X/IMG", "/f/X/IMG_7.JPG"},
      {"", std::nullopt},
      {"nothing", std::nullopt},
  };
  std::vector<LocalPosRecord> rows;
  for (const auto& c : cases) {
    LocalPosRecord row = named(c.name);
    // Every row starts with a path that is in no list, which shows that completion replaces it,
    // also with nothing when no photo matches.
    row.path = "/stale/path.JPG";
    rows.push_back(row);
  }
  const auto out = complete_local_pos_records(rows, photos);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(out[i].path, cases[i].path) << cases[i].name;
    EXPECT_EQ(out[i].includes, cases[i].path.has_value()) << cases[i].name;
  }
}

TEST(CompleteLocalPosRecords, GroupAndLens) {
  // The names cover the limits of a group: three digits are too few, six give the first five, ten
  // give the second five. They also cover the lens: lower-case letters count, a word such as "IMG"
  // names no lens, and a given camera overrules the letter in the name.
  const struct {
    std::string name;
    std::optional<CameraNumber> camera_in;
    std::string group;
    std::optional<CameraNumber> camera;
    std::optional<std::string> photogroup;
  } cases[] = {
      {"Y_0012_00345.JPG", std::nullopt, "00345", CameraNumber::kRight, "Y"},
      {"IMG_123.JPG", std::nullopt, "0000", std::nullopt, "IMG"},
      {"123456.JPG", std::nullopt, "12345", std::nullopt, "JPG"},
      {"0042", std::nullopt, "0042", std::nullopt, std::nullopt},
      {"x_1234567890.JPG", std::nullopt, "67890", CameraNumber::kDown, "X"},
      {"Q_001_00007.JPG", CameraNumber::kLeft, "00007", CameraNumber::kLeft, "Z"},
      {"h12345", std::nullopt, "12345", CameraNumber::kBack, "H"},
  };
  for (const auto& c : cases) {
    // The photo list is empty, so group and lens are shown not to depend on a match.
    const auto out = complete_local_pos_records({named(c.name, c.camera_in)}, {});
    EXPECT_EQ(out[0].group, c.group) << c.name;
    EXPECT_EQ(out[0].camera, c.camera) << c.name;
    EXPECT_EQ(out[0].photogroup_name, c.photogroup) << c.name;
  }
}

TEST_F(LocalFlight, LoadingAFlight) {
  file("2024_05/F_1/Q/Q_1.JPG");
  FlightInfo flight;
  flight.path = at("2024_05/F_1");
  // A value the folder does not contain, so the test can tell a replaced list from a kept one.
  flight.photos = std::vector<std::string>{"old"};
  // Unlistable folder: the flight stays as it was.
  FlightInfo missing = flight;
  missing.path = at("missing");
  EXPECT_EQ(load_local_flight_photos(missing), missing);

  const FlightInfo loaded = load_local_flight_photos(flight);
  // An empty list, not an absent one: the folder was read and held no rows.
  EXPECT_EQ(loaded.posRecord, std::vector<LocalPosRecord>{});
  EXPECT_EQ(loaded.photos, std::vector<std::string>{at("2024_05/F_1/Q/Q_1.JPG")});
  ASSERT_TRUE(loaded.puzzle);
  // The output folder lies in "preview" beside the flight folder and carries the flight's name.
  // Nothing exists there yet, so the path is given while mappingTask stays false.
  EXPECT_EQ(loaded.puzzle->previewPath, at("2024_05/preview/F_1"));
  EXPECT_FALSE(loaded.puzzle->mappingTask);
  // The output folder alone (a failed job's, its runtime's records in it) is no mosaic; its 2-D
  // tiles or its 3-D tile set are.
  file("2024_05/preview/F_1/mapper_runs.jsonl");
  // An empty tile folder must not count either; the next step adds one tile and the answer
  // changes.
  fs::create_directories(at("2024_05/preview/F_1/dom"));
  EXPECT_FALSE(load_local_flight_photos(flight).puzzle->mappingTask);
  file("2024_05/preview/F_1/dom/0/0_0_0.png");
  EXPECT_TRUE(load_local_flight_photos(flight).puzzle->mappingTask);
  // With the 2-D tiles gone, only the 3-D tile set written next can make the result true.
  fs::remove_all(at("2024_05/preview/F_1/dom"));
  file("2024_05/preview/F_1/dense/tileset.json");
  EXPECT_TRUE(load_local_flight_photos(flight).puzzle->mappingTask);

  // A flight folder whose name gives no output folder: no mosaic, though the folder exists.
  file("2024_05/flight1/X/X_1.JPG");
  // The folder is real and holds a photo, so the empty preview path can only result from its name.
  flight.path = at("2024_05/flight1");
  const FlightInfo plain = load_local_flight_photos(flight);
  ASSERT_TRUE(plain.puzzle);
  EXPECT_EQ(plain.puzzle->previewPath, "");
  EXPECT_FALSE(plain.puzzle->mappingTask);
}

}  // namespace
}  // namespace norva::handler::read_photos
