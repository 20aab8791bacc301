// The offset table from start-up to get_drones through norva-invoke: the table in the resource
// folder, rows of two models, a row whose name is no model, a missing table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

// Drives the whole path of an offset table in a real norva-invoke process: a test writes the CSV
// into a fresh resource folder, get_drones starts the process on it, and the replies and the log
// are compared as text. The table has to be in place before get_drones runs. Two spellings of one
// model give the same rows, and an unknown model answers an empty list and not an error.
class DronesTest : public ::testing::Test {
 protected:
  // data_ and resources_ are built from root_, so root_ has to stay declared first: members are
  // initialised in declaration order.
  DronesTest() : root_("norva_drones_it"), data_(root_.path() / "data"), resources_(root_.path() / "res") {
    std::filesystem::create_directories(resources_);
  }

  void write_table(const std::string& text) {
    std::filesystem::create_directories(resources_ / "config");
    std::ofstream(resources_ / "config" / "offset.csv") << text;
  }
  // The reply values of get_drones for each model text, as written (key order kept).
  std::vector<std::string> get_drones(const std::vector<std::string>& models) {
    std::vector<std::string> calls;
    for (const auto& model : models) {
      calls.push_back(R"({"cmd":"get_drones","args":{"model":)" + nlohmann::json(model).dump() + "}}");
    }
    const InvokeOutput out = run_invoke({"--data-dir", data_.string(), "--resources", resources_.string()}, calls);
    EXPECT_EQ(out.exit_code, 0);
    std::vector<std::string> values(models.size());
    std::istringstream lines(out.raw);
    // A reply number counts the calls from 1, so reply n fills slot n - 1. A model without a reply
    // keeps an empty string, which differs from the "[]" of an empty list.
    for (std::string line; std::getline(lines, line);) {
      const auto parsed = nlohmann::json::parse(line);
      if (!parsed.contains("reply")) continue;
      const int n = parsed["reply"].get<int>();
      const std::string prefix = R"({"reply":)" + std::to_string(n) + R"(,"ok":true,"value":)";
      EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
      // Cuts off the prefix and the closing brace. In {"reply":1,"ok":true,"value":[]} the prefix
      // is 29 of 32 characters, so 32 - 29 - 1 = 2 characters stay: "[]". A parsed value would
      // lose the key order.
      if (line.rfind(prefix, 0) == 0) values.at(n - 1) = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
    return values;
  }
  std::string log_text() const { return read_text(data_ / "logs" / "norva.log"); }

  TempFolder root_;
  std::filesystem::path data_;
  std::filesystem::path resources_;
};

TEST_F(DronesTest, TheTableOfTheResourceFolderAnswersByModel) {
  write_table(
      "Name,Type,Drone,Aircraft,OffsetX\n"
      "NORVA N612 PRO,5,M300,经纬M300,0.1\n"
      "NORVA K880 PRO,5,M350,经纬M350,0.2\n"
      "Unknown Cam,5,M300,经纬M300,0.3\n"
      "norva-n612-pro,5,M350,经纬M350,0.4\n");
  const std::string n612 =
      R"([{"name":"NORVA N612 PRO","model":"NORVAN612PRO","drone":"M300","aircraft":"经纬M300"},)"
      R"({"name":"norva-n612-pro","model":"NORVAN612PRO","drone":"M350","aircraft":"经纬M350"}])";
  const std::string k880 = R"([{"name":"NORVA K880 PRO","model":"NORVAK880PRO","drone":"M350","aircraft":"经纬M350"}])";
  // The unknown name in the third row costs only that row: the fourth still loads and shows up in
  // n612.
  EXPECT_EQ(get_drones({"NORVAN612PRO", "norva n612-pro", "NORVA K880 PRO", "ZORI71", "Unknown Cam"}),
            (std::vector<std::string>{n612, n612, k880, "[]", "[]"}));
  const std::string log = log_text();
  EXPECT_NE(log.find("[ERROR][norva::handler::logger] 读取offset.csv失败,型号为：Unknown Cam, 错误信息：未知相机型号: Unknown Cam\n"),
            std::string::npos);
  EXPECT_NE(log.find("[INFO][norva::handler::logger] 读取偏移文件成功\n"), std::string::npos);
  EXPECT_NE(log.find("[INFO][norva::handler::logger] 获取相机对应的飞机型号成功:model:norva n612-pro,参数信息:" + n612 + "\n"),
            std::string::npos);
  EXPECT_NE(log.find("[ERROR][norva::handler::logger] 获取相机对应的飞机型号失败:model:Unknown Cam,报错信息未知相机型号: Unknown Cam\n"),
            std::string::npos);
}

TEST_F(DronesTest, WithoutATableTheStartGoesOnAndNoModelHasDrones) {
  EXPECT_EQ(get_drones({"NORVAN612PRO"}), std::vector<std::string>{"[]"});
  // The database file proves that start-up went on after the failed read.
  EXPECT_TRUE(std::filesystem::exists(data_ / "norva.db"));
  EXPECT_NE(log_text().find("[ERROR][norva::handler::logger] 读取偏移文件失败:No such file or directory (os error 2)\n"),
            std::string::npos);
}

TEST_F(DronesTest, ATableThatFailsAsAWholeLoadsNoRow) {
  // The header lacks the Aircraft column. It takes 16 bytes with its line break, so the failing
  // record starts at byte 16 of the message.
  write_table("Name,Type,Drone\nNORVA N612 PRO,5,M300\n");
  EXPECT_EQ(get_drones({"NORVAN612PRO"}), std::vector<std::string>{"[]"});
  EXPECT_NE(log_text().find("读取偏移文件失败:CSV deserialize error: record 1 (line: 2, byte: 16): missing field `Aircraft`\n"),
            std::string::npos);
}

}  // namespace
}  // namespace norva::testing
