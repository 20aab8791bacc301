// Progress reports of a download: at most one every 500 ms, plus one when the byte count reaches
// the announced total.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace norva::handler::firmware {

class DownloadProgress {
 public:
  using Clock = std::chrono::steady_clock;

  // `total`: the announced length, 0 when none; `start`: when the response head arrived.
  DownloadProgress(std::uint64_t total, Clock::time_point start) : total_(total), last_report_(start) {}

  // Counts `bytes` more and answers the payload of a report when one is due at `now`: a JSON
  // array [percent, downloaded, total, bytes per second since the last report], each a float
  // (percent 0 without a total, speed 0 when no time passed).
  std::optional<std::string> add(std::uint64_t bytes, Clock::time_point now);

  std::uint64_t downloaded() const { return downloaded_; }

 private:
  std::uint64_t total_;
  std::uint64_t downloaded_ = 0;
  std::uint64_t bytes_at_last_report_ = 0;
  Clock::time_point last_report_;
};

}  // namespace norva::handler::firmware
