// The removable-disk listener and the camera intake end to end: norva-invoke watching the volume
// double (--volumes) or, as root, real tmpfs mounts (--mounts-under), with camera disks made by
// tests/fixtures/camera/make_camera.py moved in and out while it runs.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

const std::vector<std::string> kFiveDisks = {"GPS", "1前视", "Right", "下视", "Back", "Left"};

// norva-invoke running with its standard input held open, so that it keeps listening.
class ListeningInvoke {
 public:
  ListeningInvoke(const fs::path& folder, const std::vector<std::string>& flags) : folder_(folder) {
    const auto input = folder_ / "in.fifo";
    ::mkfifo(input.c_str(), 0600);
    // Opened for reading and writing first, so that the child's opening does not wait for a writer
    // (the start blocks until the child has opened its input).
    input_fd_ = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    pid_ = spawn_invoke(flags, input, folder_ / "out.jsonl");
  }
  ~ListeningInvoke() { stop(); }

  // Closes the input: norva-invoke ends once its calls have replied. Returns its exit code.
  int stop() {
    if (input_fd_ >= 0) {
      ::close(input_fd_);
      input_fd_ = -1;
      exit_code_ = wait_for(pid_);
    }
    return exit_code_;
  }

  // The payloads of the events of that name written so far.
  std::vector<json> events(const std::string& name) const {
    std::vector<json> payloads;
    std::istringstream lines(read_text(folder_ / "out.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      const auto parsed = json::parse(line, nullptr, false);
      if (parsed.is_object() && parsed.value("event", "") == name) payloads.push_back(parsed["payload"]);
    }
    return payloads;
  }
  // Waits until at least `count` events of that name came; their payloads.
  std::vector<json> wait_for_events(const std::string& name, std::size_t count, std::chrono::seconds limit = 120s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    auto found = events(name);
    while (found.size() < count && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(50ms);
      found = events(name);
    }
    return found;
  }
  // User and system CPU time used so far, in seconds.
  double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  int input_fd_ = -1;
  int exit_code_ = -1;
};

void make_disks(const fs::path& out, const std::string& kind, const std::vector<std::string>& extra = {}) {
  std::string command = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/camera/make_camera.py '" +
                        out.string() + "' " + kind;
  for (const auto& arg : extra) command += " '" + arg + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class CameraIntake : public ::testing::Test {
 protected:
  CameraIntake() : root_("norva_camera_intake_it") {
    for (const auto* folder : {"volumes", "staging", "data"}) fs::create_directories(root_.path() / folder);
  }
  fs::path volumes() const { return root_.path() / "volumes"; }
  fs::path staging(const std::string& kind) const { return root_.path() / "staging" / kind; }
  fs::path configs() const { return root_.path() / "configs.json"; }

  // Builds a camera of that kind aside.
  void build(const std::string& kind) { make_disks(staging(kind), kind, {"--configs", configs().string()}); }
  // Moves a camera's disks in (or back out) one rename each.
  void plug(const std::string& kind, const std::vector<std::string>& disks) {
    for (const auto& disk : disks) fs::rename(staging(kind) / disk, volumes() / disk);
  }
  void pull(const std::string& kind, const std::vector<std::string>& disks) {
    for (const auto& disk : disks) fs::rename(volumes() / disk, staging(kind) / disk);
  }
  std::unique_ptr<ListeningInvoke> start() {
    return std::make_unique<ListeningInvoke>(
        root_.path(), std::vector<std::string>{"--data-dir", (root_.path() / "data").string(), "--volumes",
                                               volumes().string(), "--camera-configs", configs().string()});
  }
  std::string log_text() const { return read_text(root_.path() / "data" / "logs" / "norva.log"); }

  TempFolder root_;
};

std::vector<std::string> names_of(const std::vector<json>& drives) {
  std::vector<std::string> names;
  for (const auto& d : drives) names.push_back(d["name"].get<std::string>());
  return names;
}

TEST_F(CameraIntake, FiveLensCameraFoundPulledAndFoundAgain) {
  build("five");
  auto invoke = start();
  plug("five", kFiveDisks);
  const auto drives = invoke->wait_for_events("handleDrives", 6);
  ASSERT_EQ(drives.size(), 6u);
  EXPECT_EQ(names_of(drives), (std::vector<std::string>{"前视", "Back", "GPS", "Left", "Right", "下视"}));
  const auto gps = drives[2];
  EXPECT_EQ(gps["camera"], 0);
  EXPECT_EQ(gps["flight_folders"], json());
  EXPECT_EQ(drives[0]["flight_folders"], json({"101NORVA", "100NORVA"}));
  EXPECT_EQ(invoke->events("handleUsb"), std::vector<json>{true});

  const auto info = invoke->events("handleGPSInfo");
  ASSERT_EQ(info.size(), 1u);
  const auto& norva_info = info[0]["norva_info"];
  EXPECT_EQ(norva_info["firmware"], "V3.2.0");
  EXPECT_EQ(norva_info["sn"], "SN-2024-0042");
  EXPECT_EQ(norva_info["model"], "NORVA R836 PRO");
  EXPECT_EQ(norva_info["drone"], "M300");
  EXPECT_EQ(norva_info["life_cycle"], 500000);
  EXPECT_EQ(norva_info["camera_config"]["model"], "NORVAR836PRO");
  EXPECT_EQ(norva_info["usb_disk"], json());
  EXPECT_EQ(info[0]["user_info"]["Company"], "测绘一队");
  EXPECT_EQ(info[0]["firmware_info"]["SystemVersion"]["Sys"], "3.2.0");
  EXPECT_EQ(info[0]["opts"].size(), 5u);
  EXPECT_EQ(info[0]["drives"], json::array());
  EXPECT_EQ(info[0]["downloadopt"], false);

  pull("five", kFiveDisks);
  EXPECT_GE(invoke->wait_for_events("handleUsb", 2).size(), 2u);
  EXPECT_EQ(invoke->events("handleUsb").back(), false);
  // The next attachment waits for the cleanup (the debounced removal) to have ended.
  std::this_thread::sleep_for(500ms);
  plug("five", kFiveDisks);
  EXPECT_EQ(invoke->wait_for_events("handleDrives", 12).size(), 12u);
  EXPECT_EQ(invoke->events("handleGPSInfo").size(), 2u);
  EXPECT_EQ(invoke->stop(), 0);
  EXPECT_NE(log_text().find("架次文件列表：[\"" + (volumes() / "GPS").string() + "/12.txt\", \""), std::string::npos);
}

TEST_F(CameraIntake, ACameraWithoutInformationDoesNotBlockTheNext) {
  build("no-info");
  build("five");
  auto invoke = start();
  plug("no-info", {"GPS", "Back"});
  const auto info = invoke->wait_for_events("handleGPSInfo", 1);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]["norva_info"], json());
  pull("no-info", {"GPS", "Back"});
  invoke->wait_for_events("handleUsb", 2);
  std::this_thread::sleep_for(500ms);
  plug("five", kFiveDisks);
  EXPECT_EQ(invoke->wait_for_events("handleDrives", 6).size(), 6u);
  EXPECT_EQ(invoke->stop(), 0);
  EXPECT_NE(log_text().find("没有相机信息，停止等待相机磁盘"), std::string::npos);
}

TEST_F(CameraIntake, AStickPulledWhileACameraIsAttachedClearsNothing) {
  build("five");
  make_disks(volumes(), "stick");
  auto invoke = start();
  plug("five", kFiveDisks);
  ASSERT_EQ(invoke->wait_for_events("handleDrives", 6).size(), 6u);
  fs::remove_all(volumes() / "STICK");
  const double before = invoke->cpu_seconds();
  std::this_thread::sleep_for(10s);
  const double used = invoke->cpu_seconds() - before;
  EXPECT_EQ(invoke->events("handleUsb"), std::vector<json>{true});
  EXPECT_LT(used, 0.2) << "CPU seconds over 10 s while the removal check waits";
  // The camera's own removal still ends the wait and forgets it.
  pull("five", kFiveDisks);
  EXPECT_GE(invoke->wait_for_events("handleUsb", 3).size(), 3u);
  EXPECT_EQ(invoke->stop(), 0);
}

TEST_F(CameraIntake, SingleDiskUniteCameraUsesSubstituteLenses) {
  build("unite");
  auto invoke = start();
  plug("unite", {"下视"});
  const auto drives = invoke->wait_for_events("handleDrives", 1);
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0]["name"], "下视");
  EXPECT_EQ(drives[0]["camera"], 3);
  EXPECT_EQ(drives[0]["flight_folders"], json({"NORVA002", "NORVA001"}));
  const auto info = invoke->events("handleGPSInfo");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]["downloadopt"], true);
  std::vector<std::string> lenses;
  for (const auto& opt : info[0]["opts"]) lenses.push_back(opt["Name"].get<std::string>());
  EXPECT_EQ(lenses, (std::vector<std::string>{"q", "h", "x", "y", "z"}));
  // Both flight folders are handed to the single-disk photo reading.
  const auto flights = invoke->wait_for_events("readFlightFiles", 2);
  EXPECT_EQ(flights.size(), 2u);
  EXPECT_EQ(invoke->stop(), 0);
  EXPECT_NE(log_text().find("读取相机opt文件失败,报错信息："), std::string::npos);  // no app folder
}

// The real mount table: the same camera as tmpfs mounts. Needs root; skipped where mount is refused.
class TmpfsCamera : public CameraIntake {
 protected:
  void TearDown() override {
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  // A disk appears with its files, as a camera's does: the tmpfs is filled aside and then bound
  // under the watched folder.
  bool mount_disk(const std::string& name) {
    const auto aside = root_.path() / "filling" / name;
    const auto point = volumes() / name;
    fs::create_directories(aside);
    fs::create_directories(point);
    if (::mount("tmpfs", aside.c_str(), "tmpfs", 0, "size=4m") != 0) return false;
    fs::copy(staging("five") / name, aside, fs::copy_options::recursive);
    const bool bound = ::mount(aside.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (bound) mounted_.push_back(point);
    ::umount2(aside.c_str(), MNT_DETACH);
    return bound;
  }
  // Pulls every disk at once as a cable pulled does: the mounts go even while the intake still
  // reads from them.
  void pull_all() {
    for (const auto& point : mounted_) ::umount2(point.c_str(), MNT_DETACH);
    mounted_.clear();
  }
  std::vector<fs::path> mounted_;
};

TEST_F(TmpfsCamera, SameEventsAndTheRemovalKnowsTheCachedName) {
  build("five");
  if (!mount_disk("GPS")) GTEST_SKIP() << "mount refused here";
  auto invoke = std::make_unique<ListeningInvoke>(
      root_.path(), std::vector<std::string>{"--data-dir", (root_.path() / "data").string(), "--mounts-under",
                                             volumes().string(), "--camera-configs", configs().string()});
  for (const auto& disk : kFiveDisks) {
    if (disk != "GPS") {
      ASSERT_TRUE(mount_disk(disk));
    }
  }
  const auto drives = invoke->wait_for_events("handleDrives", 6);
  ASSERT_EQ(drives.size(), 6u);
  auto names = names_of(drives);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "GPS", "Left", "Right", "下视", "前视"}));
  EXPECT_EQ(drives[0]["total"], 4096);
  EXPECT_EQ(invoke->events("handleGPSInfo").at(0)["norva_info"]["sn"], "SN-2024-0042");

  pull_all();
  EXPECT_GE(invoke->wait_for_events("handleUsb", 2).size(), 2u);
  EXPECT_EQ(invoke->stop(), 0);
  EXPECT_NE(log_text().find("检测到usb设备断开---GPS(m"), std::string::npos);
}

}  // namespace
}  // namespace norva::testing
