// The progress events of a flight import: the running count at most once per 500 ms, and the two
// closing notices (interrupted; finished, close the progress bar).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "config/flights/copy_progress.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::copy_file {

// Whole milliseconds between two instants, truncated.
std::uint64_t whole_ms(std::chrono::steady_clock::duration span);

// A copy's photos: those at their targets so far, and all the photos of the flights it copies.
struct PhotoTally {
  std::uint64_t copied = 0;
  std::uint64_t total = 0;
};

// The running notice: copied in whole MiB, total in bytes, milliseconds since the import started,
// and the photos copied of all.
CopyProgress running_progress(std::uint64_t copied_bytes, std::uint64_t total_bytes, std::uint64_t since_start_ms,
                              std::optional<PhotoTally> photos = std::nullopt);

// A closing notice: its state, the byte counts and time stamp null; the photos copied of all when
// given, so that the end shows its real figure.
CopyProgress closing_progress(ProgressState state, std::optional<PhotoTally> photos = std::nullopt);

// Emits "progress" with the payload to every window; a failure is ignored.
void post_progress(const runtime::AppHandle& app, const CopyProgress& payload);

// Decides, message by message, when the running notice is due: more than 500 whole ms after the
// last one (the first one more than 500 ms after the start).
class ProgressThrottle {
 public:
  explicit ProgressThrottle(std::chrono::steady_clock::time_point start) : last_(start) {}
  bool due(std::chrono::steady_clock::time_point now) {
    if (whole_ms(now - last_) <= 500) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_;
};

}  // namespace norva::handler::copy_file
