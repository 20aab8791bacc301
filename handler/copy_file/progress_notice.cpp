/*
 * Builds the payloads of an import's progress events and emits them. The running and closing
 * notices share one rule for photo counts, and a field that a notice does not set keeps its
 * default.
 */
#include "handler/copy_file/progress_notice.h"

#include <algorithm>

#include "config/codec/codec.h"

namespace norva::handler::copy_file {

std::uint64_t whole_ms(std::chrono::steady_clock::duration span) {
  // 500.9 ms counts as 500, so ProgressThrottle waits for a full 501 ms. A negative span gives 0,
  // where a plain unsigned cast would give a huge number.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

namespace {

void put_photos(CopyProgress& progress, const std::optional<PhotoTally>& photos) {
  if (!photos) return;
  // Copied is capped at total: 12 of 10 is sent as 10 of 10.
  progress.copied_photos = std::min(photos->copied, photos->total);
  progress.total_photos = photos->total;
}

}  // namespace

CopyProgress running_progress(std::uint64_t copied_bytes, std::uint64_t total_bytes, std::uint64_t since_start_ms,
                              std::optional<PhotoTally> photos) {
  CopyProgress progress;
  // The shift drops what is below a whole MiB: 1,572,864 bytes are sent as 1.
  progress.copied_bytes = copied_bytes >> 20;
  progress.total_bytes = total_bytes;
  progress.timestamp = since_start_ms;
  put_photos(progress, photos);
  return progress;
}

CopyProgress closing_progress(ProgressState state, std::optional<PhotoTally> photos) {
  CopyProgress progress;
  progress.progress_state = state;
  put_photos(progress, photos);
  return progress;
}

void post_progress(const runtime::AppHandle& app, const CopyProgress& payload) {
  if (app.events) app.events->emit("progress", codec::to_compact(payload));
}

}  // namespace norva::handler::copy_file
