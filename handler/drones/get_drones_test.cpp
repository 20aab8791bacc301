#include "handler/drones/get_drones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "handler/logger/logger.h"

namespace norva::handler::drones {
namespace {

// A stand-in for the camera model enumeration: blanks and "-" removed, letters upper-cased, "."
// read as "_", then an exact match against two compact names.
Result<std::string> parse_two_models(std::string_view text) {
  std::string normal;
  for (char c : text) {
    if (c == ' ' || c == '-') continue;
    normal += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (normal == "A1" || normal == "B2_5") return normal;
  return make_error("未知相机型号: " + std::string(text));
}

class GetDronesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::filesystem::temp_directory_path() / ("norva_get_drones_test_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log_);
    ASSERT_TRUE(logger::set_destinations({.file = log_}).ok());
    source_.parse_model = parse_two_models;
    table_.replace({
        {"A1", R"({"name":"A1","model":"A1","drone":"M300","aircraft":"x"})"},
        {"B2_5", R"({"name":"b2.5","model":"B2_5","drone":"M350","aircraft":"y"})"},
        {"A1", R"({"name":"a-1","model":"A1","drone":"M30","aircraft":"z"})"},
    });
  }
  void TearDown() override {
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
  CameraModelSource source_;
  OffsetTable table_;
};

TEST_F(GetDronesTest, EveryFormOfAModelGivesItsRowsInTableOrder) {
  const std::string expected =
      R"([{"name":"A1","model":"A1","drone":"M300","aircraft":"x"},{"name":"a-1","model":"A1","drone":"M30","aircraft":"z"}])";
  for (std::string_view text : {"A1", "a1", "a-1", " A 1"}) EXPECT_EQ(get_drones(text, source_, table_), expected);
  EXPECT_EQ(get_drones("b2.5", source_, table_), R"([{"name":"b2.5","model":"B2_5","drone":"M350","aircraft":"y"}])");
  EXPECT_NE(log_text().find("[INFO][norva::handler::logger] 获取相机对应的飞机型号成功:model:a-1,参数信息:" + expected),
            std::string::npos);
}

TEST_F(GetDronesTest, AModelTextThatDoesNotParseGivesAnEmptyListAndAnErrorLine) {
  EXPECT_EQ(get_drones("X", source_, table_), "[]");
  EXPECT_EQ(get_drones("", source_, table_), "[]");
  const std::string text = log_text();
  EXPECT_NE(text.find("[ERROR][norva::handler::logger] 获取相机对应的飞机型号失败:model:X,报错信息未知相机型号: X\n"),
            std::string::npos);
  EXPECT_NE(text.find("获取相机对应的飞机型号失败:model:,报错信息未知相机型号: \n"), std::string::npos);
}

TEST_F(GetDronesTest, AnEmptyTableLogsSuccessWithAnEmptyList) {
  table_.replace({});
  EXPECT_EQ(get_drones("A1", source_, table_), "[]");
  EXPECT_NE(log_text().find("获取相机对应的飞机型号成功:model:A1,参数信息:[]"), std::string::npos);
}

}  // namespace
}  // namespace norva::handler::drones
