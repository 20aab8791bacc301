// create_mrk_file, parse_mrk_file and write_pos_exif through norva-invoke, with real ExifTool and
// fixtures made by the scripts under tests/fixtures.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "handler/exiftool/exiftool_test_support.h"
#include "handler/exiftool/geotag_expectations.h"
#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

using nlohmann::json;

// Runs the mark file and photo tagging commands in a real norva-invoke process and checks its
// replies, its log and the files it leaves behind. A test first sets the time zone where times
// matter and makes its input, mostly with Python fixture scripts, because the process inherits the
// environment and reads the files on its own. Commands go in as JSON lines built by call; the
// output lines are told apart by their keys: reply, channel or event. Written photos are then read
// back with ExifTool and compared with what the rows asked for. Everything lies below one
// temporary folder per test, which is removed with the fixture.
std::string call(const std::string& name, const json& args) {
  return json{{"cmd", name}, {"args", args}}.dump();
}

// Collects the standard output only: the exit status is dropped and error text goes to the test's
// own stderr. A command that fails without output therefore gives an empty string, so a check for
// "" needs a second check that the command saw something.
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
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a process is started on it.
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
  // The second row is the odd one: empty Roll, a Pitch that is no number, a Yaw beyond a full turn
  // and month 13. It still has to become a record. The times are local, and TZ was set first
  // because the started process inherits it.
  std::ofstream(dir() / "pos.csv") << "Id,Camera,Group,Lat,Lon,AbsAlt,Roll,Pitch,Yaw,Q,Date,Time\n"
                                      "1,1,7,30,120,50,1.5,-90,179.99,50,2024.05.01,10.00.00\n"
                                      "2,3,7,-33.5,-70.25,-3.5,,abc,400,16,2024.13.01,10.00.00\n";
  std::vector<std::string> with_sleep = flags();
  with_sleep.push_back("--test-commands");
  // The two flights come in the two accepted shapes, an object with path, label and src and a
  // plain array in the same order. The second names a source that does not exist, which has to
  // show in the log and not in the reply. The sleep call keeps the process busy for another 1.5 s
  // after the first command was sent.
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
  // A record takes 48 bytes, so 96 bytes are both rows, the one with the bad date included.
  EXPECT_EQ(std::filesystem::file_size(files[0]), 96u);
  // The flight whose source cannot be read does not even get its output folder.
  EXPECT_FALSE(std::filesystem::exists(dir() / "none"));
  const std::string log = read_text(dir() / "data" / "logs" / "norva.log");
  EXPECT_NE(log.find("读取pos文件失败,错误信息："), std::string::npos) << log;
  EXPECT_NE(log.find("pos时间格式错误,错误pos信息:Some(\"2024.13.01\")"), std::string::npos) << log;

  // One byte less than a record, which has to be refused by its length before any record is read
  // as data.
  std::ofstream(dir() / "short.mrk", std::ios::binary) << std::string(47, '@');
  const InvokeOutput parsed = run_invoke(flags(), {call("parse_mrk_file", {{"path", files[0].string()}}),
                                                   call("parse_mrk_file", {{"path", (dir() / "short.mrk").string()}}),
                                                   call("parse_mrk_file", {{"path", (dir() / "nothing.mrk").string()}})});
  ASSERT_EQ(parsed.exit_code, 0) << parsed.raw;
  // Keyed by reply number, so the checks below do not depend on the order in which the three
  // replies arrive.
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
  // 400° is the direction of 40°: whole turns away, not clamped at the field's end.
  EXPECT_EQ(rows[1]["Yaw"], 40.0);
  // 16 is one of the quality codes that survive the way into the record and back; the hand-made
  // file below covers more of them.
  EXPECT_EQ(rows[1]["Q"], 16);
  EXPECT_EQ(replies.at(2)["ok"], false);
  EXPECT_EQ(replies.at(2)["value"], "asset not found: Mark文件(" + (dir() / "short.mrk").string() + ")长度不是48的整数倍");
  EXPECT_EQ(replies.at(3)["value"], "No such file or directory (os error 2)");
}

TEST_F(GeotagInvokeTest, WritePosExifTagsInPlaceAndAnswersWhatWasNotWritten) {
  ::setenv("TZ", "UTC", 1);
  // The folder stands in single quotes for the shell; the photo names appended below hold no
  // character that needs quoting.
  std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_photos.py '" +
                     (dir() / "flight").string() + "'";
  for (int i = 0; i < 12; ++i) make += " p" + std::to_string(i) + ".JPG";
  ASSERT_EQ(std::system(make.c_str()), 0);
  write_camera_configs();
  json photos = json::array();
  for (int i = 0; i < 12; ++i) {
    // The rows vary what the tags depend on: lenses 1 to 5 in turn, south for even and north for
    // odd photos, and a height below sea level. The last row has copy false and must be left
    // alone.
    json row = {{"camera", 1 + i % 5}, {"group_name", "g" + std::to_string(i)},
                {"lat", i % 2 == 0 ? -0.5 : 22.5},  {"lon", 113.25},
                {"abs_alt", -3},                     {"path", (dir() / "flight" / ("p" + std::to_string(i) + ".JPG")).string()},
                {"copy", i != 11}};
    photos.push_back(row);
  }
  // A line break in a value could begin a new ExifTool argument, here one that sets Make. This
  // photo has to be refused as a whole, not written with a shortened group name.
  photos[3]["group_name"] = "evil\n-Make=Evil";
  std::vector<std::string> with_configs = flags();
  with_configs.insert(with_configs.end(), {"--camera-configs", (dir() / "configs.json").string()});
  // The second call names an unknown model and has no photos. It has to fail by itself, with its
  // own channel number 6, so that a message of the wrong call is noticed.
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
      // The messages are amounts to add up, not running totals. Of 12 photos, 3 is refused and 11
      // is not asked for, so the sum has to be 10.
      progress += line["message"].get<int>();
    }
    // The event is expected once for both calls together: the first call sends it although one
    // photo failed, and the call with the unknown model adds none.
    if (line.contains("event") && line["event"] == "created_flight_success") {
      EXPECT_FALSE(replied_first) << "the event comes before the reply";
      EXPECT_EQ(line["payload"], false);
      ++success_events;
    }
    if (line.contains("reply") && line["reply"] == 1) {
      replied_first = true;
      EXPECT_EQ(line["ok"], false);
      // Only photo 3 counts as not written. Photo 11 was left out on request and is no failure.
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
  // With -n the references come as raw values, 1 for a height below sea level, and -G1 puts the
  // group before each name, as in "IFD0:Make".
  const json tags = json::parse(command_output("exiftool -j -n -G1 -Make -GPSLatitudeRef -GPSAltitudeRef -Comment '" +
                                               (dir() / "flight").string() + "'"));
  ASSERT_EQ(tags.size(), 12u);
  for (const json& photo : tags) {
    const std::string name = std::filesystem::path(photo["SourceFile"].get<std::string>()).filename().string();
    // Reads the index out of the name: "p11.JPG" without its first letter is "11.JPG", and stoi
    // stops at the dot with 11. ExifTool's order in the folder thus does not matter.
    const int i = std::stoi(name.substr(1));
    const bool written = i != 3 && i != 11;
    // Make shows whether a photo was written. It has to be absent from photo 3 too, so neither the
    // real maker nor the one from the group name got in.
    EXPECT_EQ(photo.contains("IFD0:Make"), written) << name;
    if (!written) continue;
    EXPECT_EQ(photo["IFD0:Make"], "Quillden") << name;
    EXPECT_EQ(photo["GPS:GPSLatitudeRef"], i % 2 == 0 ? "S" : "N") << name;
    EXPECT_EQ(photo["GPS:GPSAltitudeRef"], 1) << name;
    // The comment was in the photo before the job, so it shows that tagging keeps what it does not
    // set.
    EXPECT_EQ(photo["File:Comment"], "photo " + std::to_string(i)) << name;
  }
  // Guards the next check, which would also pass if the listing failed or the folder were empty.
  EXPECT_NE(command_output("ls '" + (dir() / "flight").string() + "'").find("p0.JPG"), std::string::npos);
  EXPECT_EQ(command_output("ls '" + (dir() / "flight").string() + "' | grep -v '\\.JPG$'"), "");
}

// The process ids whose parent is `parent`.
std::vector<int> children_of(int parent) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only the folders with purely numeric names are processes; /proc holds other entries as well.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_text(entry.path() / "stat");
    // The line reads "pid (name) state ppid ...", and the name may itself hold spaces or brackets.
    // The last bracket is the one that ends it, and two characters further the state begins. A
    // process that ended since the listing gives an empty text and is skipped.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    // A zombie has already ended and only waits to be collected, so it is not a running child.
    if (ppid == parent && state != 'Z') out.push_back(std::stoi(name));
  }
  return out;
}

// ExifTool ends with norva: a killed norva leaves no stay-open ExifTool behind.
TEST_F(GeotagInvokeTest, ExifToolDiesWithNorva) {
  std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_photos.py '" +
                     (dir() / "flight").string() + "' --size 800x600";
  json photos = json::array();
  // Two hundred photos keep the job going long enough for the kill to fall into the middle of it.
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
  // Started with spawn_invoke and not run_invoke, which would come back only after the process had
  // ended and would not give its id.
  const pid_t invoke = spawn_invoke(with_configs, input, dir() / "output");
  std::vector<int> exiftools;
  // Polls up to 300 times at 20 ms, about 6 s, and stops at the first child seen. The ids have to
  // be taken before the kill, since an orphan gets another parent and could no longer be found
  // through norva.
  for (int tries = 0; tries < 300 && exiftools.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    exiftools = children_of(invoke);
  }
  ASSERT_FALSE(exiftools.empty()) << "no ExifTool started";
  ::kill(invoke, SIGKILL);
  // SIGKILL leaves norva no chance to run cleanup code, so whatever ends ExifTool has to work
  // without it. Waiting here makes sure norva is gone before the clock for its children starts.
  wait_for(invoke);
  for (const int pid : exiftools) {
    bool gone = false;
    // Each child gets up to 100 polls of 20 ms, about 2 s, to end.
    for (int tries = 0; tries < 100 && !gone; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
      // An empty text means that the entry in /proc is gone. A zombie counts as ended too, because
      // collecting it is up to its new parent.
      gone = stat.empty() || stat.find(") Z") != std::string::npos;
    }
    EXPECT_TRUE(gone) << "ExifTool " << pid << " outlived norva";
  }
}


// The processes that carry `mark` in their environment (ExifTool inherits norva's).
std::vector<int> processes_marked(const std::string& mark) {
  std::vector<int> out;
  const std::string needle = "NORVA_GEOTAG_TEST_MARK=" + mark;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // The test's own process is left out, so that only processes started from it can count.
    if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == ::getpid()) continue;
    const std::string environment = read_text(entry.path() / "environ");
    // Entries in environ end with a NUL. Searching for the mark together with it keeps "/tmp/a"
    // from matching "/tmp/ab"; ends_with covers a last entry without one. An environment that may
    // not be read comes back empty and matches nothing.
    if (environment.find(needle + '\0') != std::string::npos || environment.ends_with(needle)) out.push_back(std::stoi(name));
  }
  return out;
}

// A row as the page sends it (the keys the command reads).
json row_json(const FilterPos& row) {
  json out = {{"camera", row.camera}, {"group_name", row.group_name}, {"copy", row.copy}};
  // An empty optional leaves its key out altogether instead of sending null. Camera, group_name
  // and copy are no optionals and are always sent.
  const auto put = [&](const char* key, const auto& field) {
    if (field) out[key] = *field;
  };
  put("path", row.path);
  put("lat", row.lat), put("lon", row.lon), put("abs_alt", row.abs_alt), put("rlt_alt", row.rlt_alt);
  put("pitch", row.pitch), put("roll", row.roll), put("yaw", row.yaw);
  put("p_lat", row.p_lat), put("p_lon", row.p_lon), put("p_abs_alt", row.p_abs_alt), put("p_rlt_alt", row.p_rlt_alt);
  put("p_pitch", row.p_pitch), put("p_roll", row.p_roll), put("p_yaw", row.p_yaw);
  put("x_pitch", row.x_pitch), put("x_roll", row.x_roll), put("x_yaw", row.x_yaw);
  put("std_lat", row.std_lat), put("std_lon", row.std_lon), put("std_hgt", row.std_hgt), put("q", row.q);
  put("date", row.date), put("time", row.time);
  return out;
}

std::string write_pos_exif_call(const std::filesystem::path& opts, const std::vector<FilterPos>& rows) {
  json photos = json::array();
  for (const FilterPos& row : rows) photos.push_back(row_json(row));
  // The model and the serial number have to agree with fixture_info and its caller, which build
  // the expected tags from the same values.
  return call("write_pos_exif", {{"model", "NORVAT587PRO"}, {"drone", "M300"}, {"sn", "SN0A17"},
                                 {"optPath", opts.string()}, {"photos", photos}, {"channel", "__CHANNEL__:5"}});
}

// The camera information the job builds from the fixture's .opt files and configuration row.
Norvainfo fixture_info(const std::filesystem::path& folder, const std::string& sn) {
  Norvainfo info;
  info.model = camera_model_display_name(CameraModel::NORVAT587PRO);
  info.sn = sn;
  info.life_cycle = 0;
  // Takes the lens values from lenses.json and not from the .opt files, so the expectations do not
  // pass through the reader under test. The lenses keep the order of the file.
  for (const json& lens : json::parse(read_text(folder / "lenses.json"))) {
    OpticalProperties optical;
    optical.id = lens["Id"];
    optical.name = lens["Name"];
    optical.image_dimensions = {lens["Width"], lens["Height"]};
    optical.camera_model_type = "Perspective";
    optical.camera_model_band = "Visible";
    optical.sensor_size = lens["SensorSize"];
    optical.focal_length = lens["FocalLength"];
    // The order counts here: three radial terms, two tangential ones, then Direct.
    optical.distortion = {lens["K1"], lens["K2"], lens["K3"], lens["P1"], lens["P2"], lens["Direct"]};
    optical.principal_point = {lens["X"], lens["Y"]};
    optical.aspect_ratio = 1;
    optical.skew = 0;
    info.opts.push_back(optical);
  }
  // Only the first configuration row is used, and only the fields set below; the others keep their
  // defaults.
  const json config = json::parse(read_text(folder / "configs.json")).at(0);
  CameraConfig row;
  row.model = CameraModel::NORVAT587PRO;
  row.sensor_width = config["sensorWidth"];
  row.sensor_height = config["sensorHeight"];
  row.focal_length = config["focalLength"];
  row.focal_length35mm = config["focalLength35mm"];
  info.camera_config = row;
  return info;
}

// Sixty rows of the photo table in place: two sessions, every tag read back as the tag rules say.
TEST_F(GeotagInvokeTest, WritePosExifSixtyRowsEveryTagReadBack) {
  ::setenv("TZ", "UTC", 1);
  // The temporary folder's name is unique, so the mark finds this run's processes and none of a
  // test running alongside.
  const std::string mark = dir().string();
  ::setenv("NORVA_GEOTAG_TEST_MARK", mark.c_str(), 1);
  const std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_geotag_flight.py '" +
                           dir().string() + "' 60 --with-gps-every 6";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<FilterPos> rows;
  std::vector<std::string> pixels;
  for (std::size_t i = 0; i < 60; ++i) {
    const std::filesystem::path photo = dir() / "flight" / ("p" + std::to_string(i) + ".JPG");
    rows.push_back(handler::exiftool::testing::table_row(i, photo.string()));
    // Taken before the job, to prove afterwards that only the metadata changed and not the
    // picture.
    pixels.push_back(handler::exiftool::testing::pixels_of(photo));
  }
  // One row is left out on request, so 59 of the 60 photos are to be written. Its whole file is
  // kept below, to be compared byte by byte.
  rows[7].copy = false;
  const std::string untouched = read_text(dir() / "flight" / "p7.JPG");
  std::vector<std::string> with_configs = flags();
  with_configs.insert(with_configs.end(), {"--camera-configs", (dir() / "configs.json").string()});
  // The two clock readings around the run bound any time the job takes from the clock, so
  // expect_tags can check a range where no exact value is known.
  const std::int64_t before = std::time(nullptr);
  const InvokeOutput out = run_invoke(
      with_configs, {write_pos_exif_call(dir() / "opts", rows)});
  const std::int64_t after = std::time(nullptr);
  // Looked at as soon as run_invoke returns: by then norva has ended, and its ExifTool sessions
  // have to be gone with it.
  EXPECT_TRUE(processes_marked(mark).empty()) << "an ExifTool outlived the command";
  ::unsetenv("NORVA_GEOTAG_TEST_MARK");
  ASSERT_EQ(out.exit_code, 0) << out.raw << out.errors;
  std::uint64_t sum = 0;
  int remainders = 0;
  int success_events = 0;
  bool replied = false;
  for (const auto& line : out.lines) {
    if (line.contains("channel")) {
      EXPECT_FALSE(replied);
      const std::uint64_t n = line["message"].get<std::uint64_t>();
      sum += n;
      // Progress comes in steps of 10, and a message below that, 0 included, counts as the rest of
      // a session. Two of them show that two sessions shared the work.
      remainders += n < 10;
    }
    if (line.contains("event") && line["event"] == "created_flight_success") {
      EXPECT_FALSE(replied) << "the event comes before the reply";
      EXPECT_EQ(line["payload"], false);
      ++success_events;
    }
    if (line.contains("reply")) {
      replied = true;
      EXPECT_EQ(line["ok"], true) << line.dump();
      EXPECT_EQ(line["value"], nullptr);
    }
  }
  EXPECT_TRUE(replied) << out.raw;
  EXPECT_EQ(sum, 59u);
  EXPECT_EQ(remainders, 2) << "one remainder per session";
  EXPECT_EQ(success_events, 1);

  const Norvainfo info = fixture_info(dir(), "SN0A17");
  const auto all_tags = handler::exiftool::testing::read_folder_tags(dir() / "flight");
  ASSERT_EQ(all_tags.size(), 60u);
  for (std::size_t i = 0; i < 60; ++i) {
    const std::string name = "p" + std::to_string(i) + ".JPG";
    // Photo 7 was not to be written; it is compared as a whole file after the loop.
    if (i == 7) continue;
    const json& tags = all_tags.at(name);
    handler::exiftool::testing::expect_tags(tags, rows[i], info, {before, after}, name);
    EXPECT_EQ(tags.value("File:Comment", ""), "photo " + std::to_string(i)) << name;
    // The camera's own GPS tags stay beside the rewritten position.
    EXPECT_EQ(tags.contains("GPS:GPSSpeed"), i % 6 == 5) << name;
    EXPECT_EQ(handler::exiftool::testing::pixels_of(dir() / "flight" / name), pixels[i]) << name;
  }
  EXPECT_EQ(read_text(dir() / "flight" / "p7.JPG"), untouched);
  // Catches backups and temporary files that a write in place could leave next to the photos.
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "flight")) {
    EXPECT_EQ(entry.path().extension(), ".JPG") << "left behind: " << entry.path();
  }
}

// Texts and paths that would change what ExifTool does, written in place: refused photos stay as
// they were, the others carry exactly their texts.
TEST_F(GeotagInvokeTest, WritePosExifHostileTextsAndPaths) {
  ::setenv("TZ", "UTC", 1);
  using handler::exiftool::testing::HostileCase;
  const std::vector<HostileCase> cases = handler::exiftool::testing::hostile_cases();
  // The first script runs with a count of 0, for the opts folder and the configuration file alone;
  // the second makes the photos under their hostile names. With && the second runs only if the
  // first succeeded.
  std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_geotag_flight.py '" +
                     dir().string() + "' 0 && /usr/bin/python3 " NORVA_SOURCE_DIR
                     "/tests/fixtures/exiftool/make_photos.py '" + dir().string() + "'";
  // These names may hold characters that mean something to the shell, so each is quoted, unlike
  // the plain names in the other tests.
  for (const HostileCase& c : cases) make += " " + handler::exiftool::testing::shell_quoted(c.folder + "/" + c.file);
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<FilterPos> rows;
  std::vector<std::string> before;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The photo starting with "-" is named relative to the working folder.
    const std::filesystem::path photo = dir() / cases[i].folder / cases[i].file;
    // All rows use index 2, so the cases differ only in path and group name and a failure can be
    // put down to one of them.
    FilterPos row = handler::exiftool::testing::table_row(2, cases[i].file.front() == '-' ? cases[i].file : photo.string());
    row.group_name = cases[i].group;
    rows.push_back(row);
    // The content before the job, against which a refused photo is compared byte by byte.
    before.push_back(read_text(photo));
  }
  std::vector<std::string> with_configs = flags();
  with_configs.insert(with_configs.end(), {"--camera-configs", (dir() / "configs.json").string()});
  const std::filesystem::path here = std::filesystem::current_path();
  // The started process inherits the working folder, and the photo with the relative name is
  // looked up from there. The setting holds for the whole test process, so it is put back before
  // anything is asserted.
  std::filesystem::current_path(dir() / "with space");
  const InvokeOutput out = run_invoke(
      with_configs, {write_pos_exif_call(dir() / "opts", rows)});
  std::filesystem::current_path(here);
  ASSERT_EQ(out.exit_code, 0) << out.raw << out.errors;
  bool replied = false;
  for (const auto& line : out.lines) {
    if (!line.contains("reply")) continue;
    replied = true;
    EXPECT_EQ(line["ok"], false);
    // One refused photo makes the reply a failure although the others were written; the message
    // carries the number of refusals and the first reason.
    EXPECT_EQ(line["value"], "处理pos写入exif失败,错误信息：" +
                                 std::to_string(handler::exiftool::testing::refused_count(cases)) +
                                 "张照片未写入,首个原因:a tag value holds a line break or NUL");
  }
  EXPECT_TRUE(replied) << out.raw;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::filesystem::path photo = dir() / cases[i].folder / cases[i].file;
    SCOPED_TRACE(photo.string());
    if (!cases[i].written) {
      EXPECT_EQ(read_text(photo), before[i]);
      continue;
    }
    const json tags = handler::exiftool::testing::read_tags(photo);
    // The group has to come back character for character, so nothing in it was expanded, escaped
    // or cut.
    EXPECT_EQ(handler::exiftool::testing::text(handler::exiftool::testing::tag(tags, "XMP-norva", "PosGroup")),
              cases[i].group);
    EXPECT_EQ(tags.value("IFD0:Make", ""), "Quillden");
    EXPECT_EQ(tags.value("File:Comment", ""), "photo " + std::to_string(i));
  }
  // Nothing else anywhere: no backup, no ExifTool temporary, no name made from an expanded "%d".
  std::set<std::filesystem::path> folders;
  // A set, because several cases may share a folder and its files would otherwise be counted more
  // than once.
  for (const HostileCase& c : cases) folders.insert(dir() / c.folder);
  std::size_t files = 0;
  for (const auto& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      ++files;
      EXPECT_EQ(entry.path().extension(), ".JPG") << entry.path();
    }
  }
  // The extension check alone would miss an extra .JPG, such as a copy under an expanded name; the
  // count finds it.
  EXPECT_EQ(files, cases.size());
}

// The hand-made mark files of the fixture script, parsed through the command.
TEST_F(GeotagInvokeTest, ParseMrkFileOnHandMadeFiles) {
  const std::string make = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/mark_files/make_mrk_seeds.py '" +
                           dir().string() + "' --mark-files";
  ASSERT_EQ(std::system(make.c_str()), 0);
  struct Case {
    std::string file;
    std::vector<std::string> ids;  // when it answers rows
    std::string error;             // when it fails
  };
  const std::string prefix = "asset not found: 解析mrk文件为pos失败,报错信息";
  // The cases show how far one bad record reaches. Zero bytes are a multiple of 48 and answer an
  // empty list. A bad head costs only its own record, so the 8 after it still comes. A lens of
  // zero or a time out of range fails the whole file, while a time that is not a number does not.
  const std::vector<Case> cases = {
      {"empty.mrk", {}, ""},
      {"one_record.mrk", {"1"}, ""},
      {"bad_head_then_good.mrk", {"8"}, ""},
      {"lens_zero.mrk", {}, prefix + "Mark方向格式错误"},
      {"short_47.mrk", {}, "asset not found: Mark文件(" + (dir() / "short_47.mrk").string() + ")长度不是48的整数倍"},
      {"id_wrap.mrk", {"65532", "65531"}, ""},
      {"time_out_of_range.mrk", {}, prefix + "mrk文件时间错误,错误时间信息:1980-01-06 00:00:00"},
      {"nan_time.mrk", {"1"}, ""},
      {"rtk_codes.mrk", {"1", "1", "1", "1", "1", "1"}, ""},
  };
  std::vector<std::string> input;
  for (const Case& c : cases) input.push_back(call("parse_mrk_file", {{"path", (dir() / c.file).string()}}));
  const InvokeOutput out = run_invoke(flags(), input);
  ASSERT_EQ(out.exit_code, 0) << out.raw;
  std::map<int, json> replies;
  for (const auto& line : out.lines) {
    if (line.contains("reply")) replies[line["reply"].get<int>()] = line;
  }
  ASSERT_EQ(replies.size(), cases.size()) << out.raw;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Replies count from 1 and cases from 0, so cases[7], nan_time.mrk, is answered by reply 8.
    const json& reply = replies.at(static_cast<int>(i + 1));
    SCOPED_TRACE(cases[i].file);
    if (!cases[i].error.empty()) {
      EXPECT_EQ(reply["ok"], false);
      EXPECT_EQ(reply["value"], cases[i].error);
      continue;
    }
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    std::vector<std::string> ids;
    for (const json& row : reply["value"]) ids.push_back(row["Id"]);
    EXPECT_EQ(ids, cases[i].ids);
  }
  // What the rows carry: the reference record, and the RTK codes read back.
  EXPECT_EQ(replies.at(2)["value"][0],
            json::parse(R"({"Id":"1","Camera":1,"Group":"1","Lat":0.0,"Lon":0.0,"AbsAlt":0.0,"Pitch":-90.0,)"
                        R"("Roll":1.5,"Yaw":179.99,"Q":50,"Date":"2024.05.01","Time":"02.00.00"})"));
  // A time that is not a number comes back as the first day of GPS time instead of failing the
  // file.
  EXPECT_EQ(replies.at(8)["value"][0]["Date"], "1980.01.06");
  std::vector<int> qualities;
  for (const json& row : replies.at(9)["value"]) qualities.push_back(row["Q"]);
  // Six records with six codes, in file order; two of them give the same quality 16, and the first
  // and the last give 0.
  EXPECT_EQ(qualities, (std::vector<int>{0, 16, 16, 34, 50, 0}));
  const std::string log = read_text(dir() / "data" / "logs" / "norva.log");
  // The record that was skipped is not mentioned in the reply, so the log is the only place that
  // tells of it.
  EXPECT_NE(log.find("mrk文件帧头错误,错误帧头信息:65"), std::string::npos) << log;
}

}  // namespace
}  // namespace norva::testing
