/*
 * Turns byte counts and the times they arrived into a JSON array for progress reports, kept rare
 * by a time rule. The caller passes the time in, so the result depends only on the arguments and
 * the counters.
 */
#include "handler/firmware/download_progress.h"

#include "config/codec/float_text.h"

namespace norva::handler::firmware {

std::optional<std::string> DownloadProgress::add(std::uint64_t bytes, Clock::time_point now) {
  downloaded_ += bytes;
  const auto elapsed = now - last_report_;
  // The total lets the last report through early: of 1000 bytes, 400 at 10 ms give none, 600 more
  // at 20 ms give one.
  if (elapsed < std::chrono::milliseconds(500) && downloaded_ != total_) return std::nullopt;
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double percent = total_ == 0 ? 0.0 : static_cast<double>(downloaded_) / static_cast<double>(total_) * 100.0;
  const double speed = seconds <= 0.0 ? 0.0 : static_cast<double>(downloaded_ - bytes_at_last_report_) / seconds;
  std::string payload = "[";
  codec::append_float_text(payload, percent);
  payload += ',';
  codec::append_float_text(payload, static_cast<double>(downloaded_));
  payload += ',';
  codec::append_float_text(payload, static_cast<double>(total_));
  payload += ',';
  codec::append_float_text(payload, speed);
  payload += ']';
  // Moved only when a report is made, so skipped chunks count towards the next speed.
  last_report_ = now;
  bytes_at_last_report_ = downloaded_;
  return payload;
}

}  // namespace norva::handler::firmware
