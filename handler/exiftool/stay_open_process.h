// One ExifTool process in stay-open mode with its three pipes served at once: a reader thread cuts
// standard output into report blocks, a drain thread empties standard error into the log, and the
// owner writes whole commands (only ExifToolCommand reaches the stream). kill() may come from any thread at any moment, also while the
// owner is blocked writing into a full pipe.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "config/result.h"
#include "handler/exiftool/argument_text.h"
#include "handler/exiftool/report_blocks.h"
#include "platform/process/process.h"

namespace norva::handler::exiftool {

class StayOpenProcess {
 public:
  // Starts "<program> -stay_open true -@ -" with the environment inherited. `on_block` runs on the
  // reader thread, once per "{ready}", in order. `on_error_block`, when given, runs on the drain
  // thread once per "{ready}" line of standard error (commands that echo one there). Fails with
  // the system's text.
  static Result<std::unique_ptr<StayOpenProcess>> start(const std::filesystem::path& program,
                                                         ReportBlockReader::OnBlock on_block,
                                                         ReportBlockReader::OnBlock on_error_block = {});
  ~StayOpenProcess();
  StayOpenProcess(const StayOpenProcess&) = delete;
  StayOpenProcess& operator=(const StayOpenProcess&) = delete;

  // Writes one command whole (owner's thread only).
  Result<void> write(const ExifToolCommand& command);
  // Writes the cancel piece "-k" (owner's thread only); a failure is expected while being killed.
  void write_cancel();

  // Ends the process at once (SIGKILL); later writes fail. Idempotent, any thread.
  void kill();
  bool killed() const;

  // Writes "-stay_open\nfalse\n" (unless killed), waits for the exit and reaps the process, then
  // waits until all of its output has been read. Logs as the session named `who` does: a failed
  // end piece, a failed wait, an abnormal status, a normal end at debug level.
  void finish(std::string_view who);

 private:
  StayOpenProcess(platform::ChildProcess child, ReportBlockReader::OnBlock on_block,
                  ReportBlockReader::OnBlock on_error_block);
  void read_output();
  void drain_errors();

  platform::ChildProcess child_;
  ReportBlockReader blocks_;
  std::optional<ReportBlockReader> error_blocks_;
  mutable std::mutex mutex_;  // guards kill against the reaping
  bool reaped_ = false;
  bool killed_ = false;
  std::thread reader_;
  std::thread drain_;
};

}  // namespace norva::handler::exiftool
