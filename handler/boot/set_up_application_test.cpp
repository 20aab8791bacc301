/*
 * Runs the whole start-up task against a scratch folder and checks what it leaves behind: the temp
 * folder, the database, the process-wide offset table and the log lines. Each test gets a fresh
 * folder with its own log file, which the assertions read back as text. The database pool and the
 * offset table belong to the process and outlive a test, so the test that needs known earlier rows
 * puts them in itself.
 */
#include "handler/boot/set_up_application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "config/image_position/offset_table.h"
#include "handler/db/pos_database.h"
#include "handler/drones/process_offset_table.h"
#include "handler/logger/logger.h"

namespace norva::handler::boot {
namespace {

class SetUpApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("norva_boot_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ASSERT_TRUE(logger::set_destinations({.file = root_ / "test.log"}).ok());
  }
  void TearDown() override {
    // The destinations are reset before the folder goes, because test.log lies inside it.
    ASSERT_TRUE(logger::set_destinations({}).ok());
    std::filesystem::remove_all(root_);
  }
  std::string log_text() {
    std::ifstream in(root_ / "test.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path root_;
};

TEST_F(SetUpApplicationTest, FirstStartCreatesTheFoldersAndTheDatabaseAndLoadsTheOffsetTable) {
  ASSERT_EQ(offset_table_path(root_ / "res"), root_ / "res" / "config" / "offset.csv");
  std::filesystem::create_directories(root_ / "res" / "config");
  // The second row names an unknown camera, so two of the three rows load, and one of those two is
  // the K880 row.
  std::ofstream(root_ / "res" / "config" / "offset.csv") << "Name,Type,Drone,Aircraft\n"
                                                            "NORVA N612 PRO,5,M300,经纬M300\n"
                                                            "Unknown Cam,5,M300,经纬M300\n"
                                                            "NORVA K880 PRO,5,M350,经纬M350\n";
  // Neither "new" nor "new/norva" exists yet, so creating temp has to create its parents as well.
  const auto data = root_ / "new" / "norva";
  ASSERT_TRUE(set_up_application(data, root_ / "res").ok());
  EXPECT_TRUE(std::filesystem::is_directory(data / "temp"));
  EXPECT_TRUE(std::filesystem::exists(data / "norva.db"));
  ASSERT_NE(db::db_pool(), nullptr);
  EXPECT_EQ(db::db_pool()->path(), data / "norva.db");
  EXPECT_EQ(drones::process_offset_table().size(), 2u);
  EXPECT_EQ(drones::process_offset_table().rows_for(CameraModel::NORVAK880PRO).size(), 1u);
  // The row left out is logged at error level before the outcome line.
  const std::string log = log_text();
  const auto skipped = log.find(
      "[ERROR][norva::handler::logger] 读取offset.csv失败,型号为：Unknown Cam, 错误信息：未知相机型号: Unknown Cam\n");
  const auto loaded = log.find("[INFO][norva::handler::logger] 读取偏移文件成功\n");
  ASSERT_NE(skipped, std::string::npos);
  ASSERT_NE(loaded, std::string::npos);
  EXPECT_LT(skipped, loaded);
}

TEST_F(SetUpApplicationTest, AnOffsetTableThatCannotBeReadIsLoggedAndTheStartGoesOn) {
  // One row is put in first, so that a size of 1 after the failed load shows the table was kept,
  // neither emptied nor refilled. The res folder does not exist in this part, which makes the file
  // missing.
  drones::process_offset_table().replace({DroneTable{"B", CameraModel::NORVAN612, "M300", "A"}});
  ASSERT_TRUE(set_up_application(root_ / "data", root_ / "res").ok());
  EXPECT_NE(log_text().find("[ERROR][norva::handler::logger] 读取偏移文件失败:No such file or directory (os error 2)\n"),
            std::string::npos);
  EXPECT_EQ(drones::process_offset_table().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(root_ / "data" / "norva.db"));

  // A table that fails as a whole (no Aircraft column) loads no row either.
  std::filesystem::create_directories(root_ / "res" / "config");
  std::ofstream(root_ / "res" / "config" / "offset.csv") << "Name,Drone\nNORVA N612 PRO,M300\n";
  ASSERT_TRUE(set_up_application(root_ / "data", root_ / "res").ok());
  EXPECT_NE(log_text().find("读取偏移文件失败:CSV deserialize error: record 1 (line: 2, byte: 11): missing field `Aircraft`\n"),
            std::string::npos);
  EXPECT_EQ(drones::process_offset_table().size(), 1u);
}

TEST_F(SetUpApplicationTest, ATempFolderThatCannotBeCreatedStopsTheStart) {
  // A regular file stands where the data folder should be, so temp cannot be created below it,
  // whatever rights the test runs with.
  std::ofstream(root_ / "file").put('x');
  auto outcome = set_up_application(root_ / "file", root_ / "res");
  ASSERT_FALSE(outcome.ok());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the system's error text open.
  EXPECT_EQ(outcome.error().rfind("创建temp文件夹失败", 0), 0u);
}

}  // namespace
}  // namespace norva::handler::boot
