// One flight folder of a single-disk camera: entries in name order, lens letters in folder names,
// photos directly in the folder, POS files, and the rows paired with their photos.
#include "handler/read_photos/single_disk_flight.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "handler/read_photos/log_capture_test.h"

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

class SingleDiskFlight : public ::testing::Test {
 protected:
  SingleDiskFlight() : root_(fs::temp_directory_path() / ("norva_single_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "F");
  }
  ~SingleDiskFlight() override { fs::remove_all(root_); }
  void file(const std::string& relative, std::size_t bytes) { file(relative, std::string(bytes, 'x')); }
  void file(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  FlightFiles read() {
    auto files = read_single_disk_flight(at("F"), "/media/cam");
    EXPECT_TRUE(files && files->ok());
    return files && files->ok() ? files->value() : FlightFiles{};
  }
  fs::path root_;
};

TEST_F(SingleDiskFlight, AnEmptyFolderGivesThreeEmptyLists) { EXPECT_EQ(read(), FlightFiles{}); }

TEST_F(SingleDiskFlight, EntriesInNameOrder) {
  const std::string pos = "Id,Camera,Group\n1,1,00001\n2,3,00001\n3,2,00002\n";
  // Created in descending name order: the result follows the names.
  file("F/x.DNG", 1000);
  file("F/top.JPG.DNG", 20);   // both texts: a photo
  file("F/pos_9.txt", "Id,Camera,Group\n9,1,1\n");  // lower case: not a POS file
  file("F/lower.jpg", 300);    // lower case: neither counted nor listed
  file("F/QX/Q_00001_a.JPG", 10);
  file("F/QX/X_00001_b.JPG", 10);
  file("F/QX/raw.DNG", 5);
  file("F/Other/X_00002_c.JPG", 7);
  file("F/POS_7.txt", pos);
  const FlightFiles files = read();
  const std::vector<FlightPath> expected_paths = {
      {0, "/media/cam", 0, pos.size(), at("F/POS_7.txt")},
      {1, "/media/cam", 2, 25, at("F/QX")},
      {3, "/media/cam", 2, 25, at("F/QX")},
      {3, "/media/cam", 1, 1020, at("F")},
  };
  EXPECT_EQ(files.flight_paths, expected_paths);
  EXPECT_EQ(files.raw_photos, (std::vector<std::string>{at("F/QX/raw.DNG"), at("F/x.DNG")}));
  ASSERT_EQ(files.pos_rows.size(), 3u);
  EXPECT_EQ(files.pos_rows[0].path, at("F/QX/Q_00001_a.JPG"));
  EXPECT_EQ(files.pos_rows[1].path, at("F/QX/X_00001_b.JPG"));
  EXPECT_EQ(files.pos_rows[2].file_name, "None");  // lens 2 has no photo
  EXPECT_EQ(files.pos_rows[2].includes, false);
}

TEST_F(SingleDiskFlight, RawPhotosAloneInTheFolder) {
  file("F/a.DNG", 100);
  file("F/b.DNG", 50);
  const FlightFiles files = read();
  EXPECT_EQ(files.flight_paths, (std::vector<FlightPath>{{3, "/media/cam", 0, 150, at("F")}}));
  EXPECT_EQ(files.raw_photos, (std::vector<std::string>{at("F/a.DNG"), at("F/b.DNG")}));
}

TEST_F(SingleDiskFlight, AMissingFolderIsLoggedAndGivesNoFlight) {
  LogCapture log;
  EXPECT_FALSE(read_single_disk_flight(at("missing"), "/media/cam"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR get_single_disk_camera_photos:读取相机架次pos失败:drive:\"" +
                                                  at("missing") + "\",报错信息No such file or directory (os error 2)"});
}

}  // namespace
}  // namespace norva::handler::read_photos
