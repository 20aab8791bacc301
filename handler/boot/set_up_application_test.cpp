#include "handler/boot/set_up_application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "handler/db/pos_database.h"
#include "handler/logger/logger.h"

namespace norva::handler::boot {
namespace {

class SetUpApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("norva_boot_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ASSERT_TRUE(logger::set_destinations({.file = root_ / "test.log"}).ok());
  }
  void TearDown() override {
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
  drones::CameraModelSource models;
  std::filesystem::path asked;
  models.read_offset_table = [&](const std::filesystem::path& path) -> Result<std::vector<drones::DroneRow>> {
    asked = path;
    return std::vector<drones::DroneRow>{{"A1", "{}"}};
  };
  const auto data = root_ / "new" / "norva";
  ASSERT_TRUE(set_up_application(data, root_ / "res", models).ok());
  EXPECT_TRUE(std::filesystem::is_directory(data / "temp"));
  EXPECT_TRUE(std::filesystem::exists(data / "norva.db"));
  ASSERT_NE(db::db_pool(), nullptr);
  EXPECT_EQ(db::db_pool()->path(), data / "norva.db");
  EXPECT_EQ(asked, root_ / "res" / "resources" / "posemill" / "config" / "offset.csv");
  EXPECT_EQ(drones::offset_table().with_rows([](const auto& rows) { return rows.size(); }), 1u);
  EXPECT_NE(log_text().find("[INFO][norva::handler::logger] 读取偏移文件成功\n"), std::string::npos);
}

TEST_F(SetUpApplicationTest, AnOffsetTableThatCannotBeReadIsLoggedAndTheStartGoesOn) {
  drones::offset_table().replace({{"B", "{}"}});
  ASSERT_TRUE(set_up_application(root_ / "data", root_ / "res").ok());
  EXPECT_NE(log_text().find("[ERROR][norva::handler::logger] 读取偏移文件失败:"), std::string::npos);
  EXPECT_EQ(drones::offset_table().with_rows([](const auto& rows) { return rows.size(); }), 1u);
}

TEST_F(SetUpApplicationTest, ATempFolderThatCannotBeCreatedStopsTheStart) {
  std::ofstream(root_ / "file").put('x');
  auto outcome = set_up_application(root_ / "file", root_ / "res");
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().rfind("创建temp文件夹失败", 0), 0u);
}

}  // namespace
}  // namespace norva::handler::boot
