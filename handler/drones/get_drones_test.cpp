/*
 * Checks the answers and log lines of get_drones against a small table of its own, passed in place
 * of the process-wide one. The fixture first points the logger at a scratch file, then reads the
 * table text and puts its rows into table_; the tests compare the returned JSON exactly and search
 * the log file for the matching line. The log matters because an empty list alone does not tell an
 * unknown model from one without rows.
 */
#include "handler/drones/get_drones.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "handler/logger/logger.h"

namespace norva::handler::drones {
namespace {

// Rows of two models, in the forms a table may write their names, and a row whose name is no
// camera model (left out when the table is read).
constexpr const char* kTable =
    "Name,Type,Drone,Aircraft\n"
    "NORVA N612 PRO,5,M300,x\n"
    "norva k880pro.2023,5,M350,y\n"
    "Unknown Cam,5,M300,w\n"
    "norva-n612-pro,5,M30,z\n";

class GetDronesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's log.
    log_ = std::filesystem::temp_directory_path() / ("norva_get_drones_test_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log_);
    ASSERT_TRUE(logger::set_destinations({.file = log_}).ok());
    auto loaded = read_offset_table_text(kTable);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    table_.replace(std::move(loaded->rows));
  }
  void TearDown() override {
    // The destinations are reset before the file goes, so later logging is not aimed at it.
    ASSERT_TRUE(logger::set_destinations({}).ok());
    std::filesystem::remove(log_);
  }
  std::string log_text() {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path log_;
  OffsetTable table_;
};

TEST_F(GetDronesTest, EveryFormOfAModelGivesItsRowsInTableOrder) {
  const std::string expected =
      R"([{"name":"NORVA N612 PRO","model":"NORVAN612PRO","drone":"M300","aircraft":"x"},)"
      R"({"name":"norva-n612-pro","model":"NORVAN612PRO","drone":"M30","aircraft":"z"}])";
  // Case, dashes and blanks, even a leading blank, make no difference to the match; the names come
  // back as the table writes them.
  for (std::string_view text : {"NORVAN612PRO", "norvan612pro", "norva-n612-pro", " NORVA N612 PRO"}) {
    EXPECT_EQ(get_drones(text, table_), expected) << text;
  }
  // The dot of the typed name becomes an underscore in the compact name.
  EXPECT_EQ(get_drones("NORVA K880PRO.2023", table_),
            R"([{"name":"norva k880pro.2023","model":"NORVAK880PRO_2023","drone":"M350","aircraft":"y"}])");
  EXPECT_NE(log_text().find("[INFO][norva::handler::logger] 获取相机对应的飞机型号成功:model:norva-n612-pro,参数信息:" +
                            expected),
            std::string::npos);
}

TEST_F(GetDronesTest, AModelTextThatDoesNotParseGivesAnEmptyListAndAnErrorLine) {
  EXPECT_EQ(get_drones("X", table_), "[]");
  EXPECT_EQ(get_drones("", table_), "[]");
  const std::string text = log_text();
  EXPECT_NE(text.find("[ERROR][norva::handler::logger] 获取相机对应的飞机型号失败:model:X,报错信息未知相机型号: X\n"),
            std::string::npos);
  EXPECT_NE(text.find("获取相机对应的飞机型号失败:model:,报错信息未知相机型号: \n"), std::string::npos);
}

TEST_F(GetDronesTest, AnEmptyTableLogsSuccessWithAnEmptyList) {
  table_.replace({});
  EXPECT_EQ(get_drones("NORVAN612PRO", table_), "[]");
  EXPECT_NE(log_text().find("获取相机对应的飞机型号成功:model:NORVAN612PRO,参数信息:[]"), std::string::npos);
}

// ZORI71 parses but has no rows, so it logs INFO; Unknown Cam stands in the table text yet does
// not parse, so it logs ERROR.
TEST_F(GetDronesTest, AModelWithoutRowsAndTheNameOfALeftOutRowGiveEmptyLists) {
  EXPECT_EQ(get_drones("ZORI71", table_), "[]");
  EXPECT_EQ(get_drones("Unknown Cam", table_), "[]");
  const std::string text = log_text();
  EXPECT_NE(text.find("[INFO][norva::handler::logger] 获取相机对应的飞机型号成功:model:ZORI71,参数信息:[]\n"),
            std::string::npos);
  EXPECT_NE(text.find("[ERROR][norva::handler::logger] 获取相机对应的飞机型号失败:model:Unknown Cam,"
                      "报错信息未知相机型号: Unknown Cam\n"),
            std::string::npos);
}

}  // namespace
}  // namespace norva::handler::drones
