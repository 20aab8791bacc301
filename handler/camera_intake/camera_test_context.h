// For the listener and intake tests: a sink that records events, camera disks as folders, and a
// context with short waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "handler/camera_intake/camera_context.h"

namespace norva::handler::camera_intake::testing {

struct Event {
  std::string name;
  std::string payload;
};

class RecordingSink final : public EventSink {
 public:
  void emit(std::string_view event, std::string payload_json) override {
    const std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), std::move(payload_json)});
    changed_.notify_all();
  }
  void send_channel(std::uint64_t, std::string) override {}

  std::vector<Event> events() {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  // Waits until `count` events of that name came (at most `limit`); the events of that name.
  std::vector<std::string> wait_for(const std::string& name, std::size_t count,
                                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    std::unique_lock lock(mutex_);
    std::vector<std::string> payloads;
    changed_.wait_for(lock, limit, [&] {
      payloads.clear();
      for (const auto& e : events_) {
        if (e.name == name) payloads.push_back(e.payload);
      }
      return payloads.size() >= count;
    });
    return payloads;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

// Fast waits for tests: the same steps, in milliseconds instead of seconds.
inline ListenerTimings quick_timings() {
  return {.start_delay = milliseconds(10),
          .debounce = milliseconds(100),
          .scan_pause = milliseconds(20),
          .scan_limit = 5,
          .wait_tick = milliseconds(10),
          .removal_pause = milliseconds(20)};
}

// A camera disk folder `name` under `root` with the given files (relative path, content).
inline std::filesystem::path make_disk(const std::filesystem::path& root, const std::string& name,
                                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
  const auto disk = root / name;
  std::filesystem::create_directories(disk);
  for (const auto& [relative, text] : files) {
    std::filesystem::create_directories((disk / relative).parent_path());
    std::ofstream(disk / relative) << text;
  }
  return disk;
}

}  // namespace norva::handler::camera_intake::testing
