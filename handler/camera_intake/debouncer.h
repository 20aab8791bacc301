// Handles the first event of a burst, `delay` after it came, and drops every event that comes
// while that one waits or is handled. One worker thread per debouncer; its body may block.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace norva::handler::camera_intake {

class Debouncer {
 public:
  using Body = std::function<void(const std::string& payload, const std::stop_token& stop)>;

  Debouncer(std::chrono::milliseconds delay, Body body);
  // Asks a running body to stop and waits for it.
  ~Debouncer();
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  // Hands `payload` to the worker unless one is pending; false when it was dropped.
  bool trigger(std::string payload);

 private:
  void run(const std::stop_token& stop);

  std::chrono::milliseconds delay_;
  Body body_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool pending_ = false;
  std::optional<std::string> payload_;
  std::jthread worker_;  // last: started once everything above exists
};

}  // namespace norva::handler::camera_intake
