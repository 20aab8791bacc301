// create_mrk_file, parse_mrk_file and write_pos_exif through norva-invoke.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

using nlohmann::json;

std::string call(const std::string& name, const json& args) {
  return json{{"cmd", name}, {"args", args}}.dump();
}

std::string command_output(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class GeotagInvokeTest : public ::testing::Test {
 protected:
  GeotagInvokeTest() : folder_("norva_geotag_it") {}
  std::vector<std::string> flags() const {
    return {"--data-dir", (folder_.path() / "data").string(), "--resources", (folder_.path() / "resources").string()};
  }
  const std::filesystem::path& dir() const { return folder_.path(); }
  // One five-lens configuration row for the model NORVAT587PRO, for --camera-configs.
  void write_camera_configs() const {
    std::ofstream(dir() / "configs.json")
        << R"([{"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":1,"cameraType":3,"sensorWidth":35.9,)"
           R"("sensorHeight":24,"pixelWidth":8192,"pixelHeight":5460,"pixelSize":4.39,"focalLength":35,)"
           R"("sideFocalLength":56,"lifeCycle":200000,"focalLength35mm":1,"inWayline":true,"rule":3,)"
           R"("writePos":false,"inCalculator":true,"cx":4096.5,"cy":2730}])";
  }
  TempFolder folder_;
};

TEST_F(GeotagInvokeTest, MarkFileWrittenFromAPosFileReadsBackInUtc) {
  ::setenv("TZ", "Asia/Shanghai", 1);
  std::ofstream(dir() / "pos.csv") << "Id,Camera,Group,Lat,Lon,AbsAlt,Roll,Pitch,Yaw,Q,Date,Time\n"
                                      "1,1,7,30,120,50,1.5,-90,179.99,50,2024.05.01,10.00.00\n"
                                      "2,3,7,-33.5,-70.25,-3.5,,abc,400,16,2024.13.01,10.00.00\n";
  std::vector<std::string> with_sleep = flags();
  with_sleep.push_back("--test-commands");
  const InvokeOutput written = run_invoke(
      with_sleep, {call("create_mrk_file", {{"offset", 18},
                                            {"flights", json::array({json{{"path", (dir() / "out").string()},
                                                                          {"label", "a"},
                                                                          {"src", (dir() / "pos.csv").string()}},
                                                                     json::array({(dir() / "none").string(), "b",
                                                                                  (dir() / "missing.csv").string()})})}}),
                   call("test_sleep", {{"ms", 1500}})});
  ASSERT_EQ(written.exit_code, 0) << written.raw;
  ASSERT_EQ(written.lines.at(0)["reply"], 1) << written.raw;
  EXPECT_EQ(written.lines.at(0)["value"], nullptr);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "out")) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".mrk");
  EXPECT_EQ(std::filesystem::file_size(files[0]), 96u);
  EXPECT_FALSE(std::filesystem::exists(dir() / "none"));
  const std::string log = read_text(dir() / "data" / "logs" / "norva.log");
  EXPECT_NE(log.find("读取pos文件失败,错误信息："), std::string::npos) << log;
  EXPECT_NE(log.find("pos时间格式错误,错误pos信息:Some(\"2024.13.01\")"), std::string::npos) << log;

  std::ofstream(dir() / "short.mrk", std::ios::binary) << std::string(47, '@');
  const InvokeOutput parsed = run_invoke(flags(), {call("parse_mrk_file", {{"path", files[0].string()}}),
                                                   call("parse_mrk_file", {{"path", (dir() / "short.mrk").string()}}),
                                                   call("parse_mrk_file", {{"path", (dir() / "nothing.mrk").string()}})});
  ASSERT_EQ(parsed.exit_code, 0) << parsed.raw;
  std::map<int, json> replies;
  for (const auto& line : parsed.lines) replies[line["reply"].get<int>()] = line;
  ASSERT_TRUE(replies.at(1)["ok"]) << parsed.raw;
  const json rows = replies.at(1)["value"];
  ASSERT_EQ(rows.size(), 2u);
  // As written, keys in their order: the local 10:00:00 at UTC+8 plus the offset of 18 s.
  EXPECT_NE(parsed.raw.find(R"([{"Id":"31","Camera":1,"Group":"7","Lat":30.0,"Lon":120.0,"AbsAlt":50.0,"Pitch":-90.0,)"
                            R"("Roll":1.5,"Yaw":179.99,"Q":50,"Date":"2024.05.01","Time":"02.00.18"},)"),
            std::string::npos)
      << parsed.raw;
  EXPECT_EQ(rows[1]["Lat"], -33.5);
  EXPECT_EQ(rows[1]["AbsAlt"], -3.5);
  EXPECT_EQ(rows[1]["Roll"], 0.0);
  EXPECT_EQ(rows[1]["Pitch"], 0.0);
  EXPECT_EQ(rows[1]["Yaw"], 327.67);
  EXPECT_EQ(rows[1]["Q"], 16);
  EXPECT_EQ(replies.at(2)["ok"], false);
  EXPECT_EQ(replies.at(2)["value"], "asset not found: Mark文件(" + (dir() / "short.mrk").string() + ")长度不是48的整数倍");
  EXPECT_EQ(replies.at(3)["value"], "No such file or directory (os error 2)");
}

TEST_F(GeotagInvokeTest, WritePosExifTagsInPlaceAndAnswersWhatWasNotWritten) {
  ::setenv("TZ", "UTC", 1);
  std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_photos.py '" +
                     (dir() / "flight").string() + "'";
  for (int i = 0; i < 12; ++i) make += " p" + std::to_string(i) + ".JPG";
  ASSERT_EQ(std::system(make.c_str()), 0);
  write_camera_configs();
  json photos = json::array();
  for (int i = 0; i < 12; ++i) {
    json row = {{"camera", 1 + i % 5}, {"group_name", "g" + std::to_string(i)},
                {"lat", i % 2 == 0 ? -0.5 : 22.5},  {"lon", 113.25},
                {"abs_alt", -3},                     {"path", (dir() / "flight" / ("p" + std::to_string(i) + ".JPG")).string()},
                {"copy", i != 11}};
    photos.push_back(row);
  }
  photos[3]["group_name"] = "evil\n-Make=Evil";
  std::vector<std::string> with_configs = flags();
  with_configs.insert(with_configs.end(), {"--camera-configs", (dir() / "configs.json").string()});
  const InvokeOutput out = run_invoke(
      with_configs, {call("write_pos_exif", {{"model", "norva t587 pro"}, {"drone", "M300"}, {"sn", "SN0A17"},
                                             {"optPath", (dir() / "no-opts").string()}, {"photos", photos},
                                             {"channel", "__CHANNEL__:5"}}),
                     call("write_pos_exif", {{"model", "T999"}, {"drone", "M300"}, {"sn", "x"}, {"optPath", ""},
                                             {"photos", json::array()}, {"channel", "__CHANNEL__:6"}})});
  ASSERT_EQ(out.exit_code, 0) << out.raw;
  int progress = 0;
  int success_events = 0;
  bool replied_first = false;
  for (const auto& line : out.lines) {
    if (line.contains("channel")) {
      EXPECT_EQ(line["channel"], 5);
      progress += line["message"].get<int>();
    }
    if (line.contains("event") && line["event"] == "created_flight_success") {
      EXPECT_FALSE(replied_first) << "the event comes before the reply";
      EXPECT_EQ(line["payload"], false);
      ++success_events;
    }
    if (line.contains("reply") && line["reply"] == 1) {
      replied_first = true;
      EXPECT_EQ(line["ok"], false);
      EXPECT_EQ(line["value"], "处理pos写入exif失败,错误信息：1张照片未写入,首个原因:a tag value holds a line break or NUL");
    }
    if (line.contains("reply") && line["reply"] == 2) {
      EXPECT_EQ(line["ok"], false);
      EXPECT_EQ(line["value"].get<std::string>().rfind("处理pos写入exif失败,错误信息：", 0), 0u);
    }
  }
  EXPECT_TRUE(replied_first) << out.raw;
  EXPECT_EQ(progress, 10);
  EXPECT_EQ(success_events, 1);
  const json tags = json::parse(command_output("exiftool -j -n -G1 -Make -GPSLatitudeRef -GPSAltitudeRef -Comment '" +
                                               (dir() / "flight").string() + "'"));
  ASSERT_EQ(tags.size(), 12u);
  for (const json& photo : tags) {
    const std::string name = std::filesystem::path(photo["SourceFile"].get<std::string>()).filename().string();
    const int i = std::stoi(name.substr(1));
    const bool written = i != 3 && i != 11;
    EXPECT_EQ(photo.contains("IFD0:Make"), written) << name;
    if (!written) continue;
    EXPECT_EQ(photo["IFD0:Make"], "Quillden") << name;
    EXPECT_EQ(photo["GPS:GPSLatitudeRef"], i % 2 == 0 ? "S" : "N") << name;
    EXPECT_EQ(photo["GPS:GPSAltitudeRef"], 1) << name;
    EXPECT_EQ(photo["File:Comment"], "photo " + std::to_string(i)) << name;
  }
  EXPECT_NE(command_output("ls '" + (dir() / "flight").string() + "'").find("p0.JPG"), std::string::npos);
  EXPECT_EQ(command_output("ls '" + (dir() / "flight").string() + "' | grep -v '\\.JPG$'"), "");
}

// The process ids whose parent is `parent`.
std::vector<int> children_of(int parent) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_text(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') out.push_back(std::stoi(name));
  }
  return out;
}

// ExifTool ends with norva: a killed norva leaves no stay-open ExifTool behind.
TEST_F(GeotagInvokeTest, ExifToolDiesWithNorva) {
  std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_photos.py '" +
                     (dir() / "flight").string() + "' --size 800x600";
  json photos = json::array();
  for (int i = 0; i < 200; ++i) {
    make += " p" + std::to_string(i) + ".JPG";
    photos.push_back({{"camera", 3}, {"group_name", "g"}, {"path", (dir() / "flight" / ("p" + std::to_string(i) + ".JPG")).string()}, {"copy", true}});
  }
  ASSERT_EQ(std::system(make.c_str()), 0);
  write_camera_configs();
  // norva-invoke runs until the job has answered; it is killed while ExifTool writes.
  const std::filesystem::path input = dir() / "input";
  std::ofstream(input) << call("write_pos_exif", {{"model", "NORVAT587PRO"}, {"drone", "M300"}, {"sn", "SN0A17"},
                                                  {"optPath", ""}, {"photos", photos}, {"channel", "__CHANNEL__:5"}})
                       << "\n";
  std::vector<std::string> with_configs = flags();
  with_configs.insert(with_configs.end(), {"--camera-configs", (dir() / "configs.json").string()});
  const pid_t invoke = spawn_invoke(with_configs, input, dir() / "output");
  std::vector<int> exiftools;
  for (int tries = 0; tries < 300 && exiftools.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    exiftools = children_of(invoke);
  }
  ASSERT_FALSE(exiftools.empty()) << "no ExifTool started";
  ::kill(invoke, SIGKILL);
  wait_for(invoke);
  for (const int pid : exiftools) {
    bool gone = false;
    for (int tries = 0; tries < 100 && !gone; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
      gone = stat.empty() || stat.find(") Z") != std::string::npos;
    }
    EXPECT_TRUE(gone) << "ExifTool " << pid << " outlived norva";
  }
}

}  // namespace
}  // namespace norva::testing
