// Test support for the sessions against the real ExifTool: scratch folders, fixture photos made by
// the fixture script, tags read back with exiftool -j -n -G1, and the recording of events.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "handler/event_sink.h"

namespace norva::handler::exiftool::testing {

inline std::string run_output(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (pipe == nullptr) return out;
  char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

inline std::string shell_quoted(const std::filesystem::path& path) {
  std::string out = "'";
  for (const char c : path.string()) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Makes photos under `folder` (names relative to it) with the fixture script.
inline void make_photos(const std::filesystem::path& folder, const std::vector<std::string>& names,
                        const std::vector<std::string>& with_gps = {},
                        const std::vector<std::string>& with_camera_tags = {}, const std::string& size = "16x12") {
  std::string command = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/exiftool/make_photos.py " +
                        shell_quoted(folder) + " --size " + size;
  for (const auto& name : names) command += " " + shell_quoted(name);
  for (const auto& [option, chosen] : {std::pair{" --with-gps", &with_gps}, {" --with-camera-tags", &with_camera_tags}}) {
    if (chosen->empty()) continue;
    command += option;
    for (const auto& name : *chosen) command += " " + shell_quoted(name);
  }
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// All tags of a photo by "Group:Tag", numbers as numbers.
inline nlohmann::json read_tags(const std::filesystem::path& photo) {
  const std::string text = run_output("exiftool -j -n -G1 " + shell_quoted(photo) + " 2>/dev/null");
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array() || parsed.empty()) return nlohmann::json::object();
  return parsed[0];
}

// All tags of every photo in a folder, by file name.
inline std::map<std::string, nlohmann::json> read_folder_tags(const std::filesystem::path& folder) {
  const std::string text = run_output("exiftool -j -n -G1 " + shell_quoted(folder) + " 2>/dev/null");
  std::map<std::string, nlohmann::json> out;
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array()) return out;
  for (const auto& photo : parsed) {
    out[std::filesystem::path(photo.value("SourceFile", "")).filename().string()] = photo;
  }
  return out;
}

// The decoded pixels: equal before and after a rewrite when the scan data was kept.
inline std::string pixels_of(const std::filesystem::path& photo) { return run_output("djpeg " + shell_quoted(photo)); }

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Children of this process that are still there (zombies included).
inline std::vector<int> child_processes() {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid()) out.push_back(std::stoi(name));
  }
  return out;
}

class RecordingSink final : public EventSink {
 public:
  void emit(std::string_view event, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events.emplace_back(std::string(event), std::move(payload_json));
  }
  void send_channel(std::uint64_t, std::string message_json) override {
    std::lock_guard lock(mutex_);
    channel.push_back(std::move(message_json));
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::string> channel;
};

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("norva_exiftool_it_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

}  // namespace norva::handler::exiftool::testing
