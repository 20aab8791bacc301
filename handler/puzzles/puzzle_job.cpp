#include "handler/puzzles/puzzle_job.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "config/csv/utf8_check.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/puzzles/frame_probe.h"
#include "handler/puzzles/job_end.h"
#include "handler/puzzles/mapper_protocol.h"
#include "handler/puzzles/mosaic_output.h"
#include "handler/puzzles/preview_path.h"
#include "handler/puzzles/stderr_lines.h"

namespace norva::handler::puzzles {
namespace {

using logger::Level;
using logger::log_message;

// The probes may run this many photos ahead of the frame being written.
constexpr std::size_t kWindowPerThread = 2;

}  // namespace

void PuzzleJob::send(std::string_view msg) const { events_->emit("run_puzzles", puzzle_event_payload(msg, id_)); }

void PuzzleJob::fail(const JobFailure& failure) const {
  log_message(Level::error, failure_text(failure));
  send(failed_message(failure));
}

void PuzzleJob::stop_locked() {
  if (probes_ != nullptr) probes_->stop();
  if (child_ && !runtime_ended_) child_->kill_group();
}

void PuzzleJob::interrupt() {
  interrupted_ = true;
  const std::lock_guard lock(child_mutex_);
  stop_locked();
}

void PuzzleJob::run(const JobPrograms& programs, const std::string& flight_folder, const LensListing& lens) {
  const auto preview = puzzle_preview_path(flight_folder);
  if (!preview) {
    // Without its own output folder the job would write into the flight folder.
    fail({FailureReason::no_output_folder, flight_folder, ""});
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(*preview, error);
  if (error) {
    fail({FailureReason::output_folder, error.message(), ""});
    return;
  }
  const auto start = std::chrono::steady_clock::now();

  platform::ProcessOptions options;
  options.program = programs.runtime;
  options.args = {"--task", mapper_task_argument(*preview, lens.entries)};
  options.stdin_mode = platform::StreamMode::kPipe;
  options.stdout_mode = platform::StreamMode::kPipe;
  options.stderr_mode = platform::StreamMode::kPipe;
  options.own_process_group = true;
  {
    const std::lock_guard lock(child_mutex_);
    if (!interrupted_) {
      auto child = platform::ChildProcess::start(options);
      if (!child) {
        fail({FailureReason::runtime_start, child.error(), ""});
        return;
      }
      child_ = std::make_unique<platform::ChildProcess>(std::move(child).value());
    }
  }
  if (child_) {
    std::jthread feeder([&] { feed_frames(programs, lens); });
    std::jthread errors([&] { forward_stderr(); });
    std::jthread output([&] { drain_stdout(); });
    watch();
  }
  // The streams are closed and every thread has ended: the runtime's messages are all out.
  end_.interrupted = interrupted_;
  end_.preview = *preview;
  end_.output_on_disk = mosaic_output_on_disk(std::filesystem::path(*preview));
  const std::string last = job_end_message(end_);
  send(last);
  if (last != kFinishedMessage) log_message(Level::error, "拼图任务失败:" + id_ + "," + last);
  log_message(Level::info,
              "记录任务：" + id_ + "，拼图消耗时间:" + logger::debug_duration(std::chrono::steady_clock::now() - start));
}

void PuzzleJob::watch() {
  // No polling: the wait returns when the runtime ends, which an interruption brings about at once.
  if (auto ended = child_->await_end(); !ended) {
    end_.watch_failure = ended.error();
    log_message(Level::error, "等待拼图进程结束失败,报错信息:" + ended.error());
  }
  const std::lock_guard lock(child_mutex_);
  // Set with the reaping under the lock: a kill never reaches a reaped process id.
  runtime_ended_ = true;
  // Helpers left in the runtime's group would hold its pipes open and the job with them. The
  // runtime itself has ended already: the kill leaves its exit status as it was.
  child_->kill_group();
  end_.status = child_->wait();
  if (probes_ != nullptr) probes_->stop();
}

void PuzzleJob::feed_frames(const JobPrograms& programs, const LensListing& lens) {
  const std::size_t threads = std::max<std::size_t>(1, programs.probe_threads);
  OrderedProbes probes(
      lens.photos, [&](const std::string& photo) { return probe_image_frame(programs.metaprobe, photo); }, threads,
      threads * kWindowPerThread);
  {
    const std::lock_guard lock(child_mutex_);
    probes_ = &probes;
    if (interrupted_ || runtime_ended_) probes.stop();
  }
  bool writing = true;
  while (writing) {
    auto item = probes.next();
    if (!item) break;
    if (!item->frame) {
      log_message(Level::error, "读取exif失败,报错信息:" + item->frame.error());
      continue;
    }
    if (item->frame->empty()) {
      log_message(Level::error, "拼图读取exif失败,照片路径:" + logger::debug_quoted(item->photo));
      continue;
    }
    // The runtime reads one frame a line: anything but one line ending in a line feed would be
    // taken for frames of its own.
    if (item->frame->back() != '\n' ||
        item->frame->find_first_of(std::string_view("\r\n\0", 3)) != item->frame->size() - 1) {
      log_message(Level::error, "拼图读取exif失败,帧不是一行,照片路径:" + logger::debug_quoted(item->photo));
      continue;
    }
    if (interrupted_) break;
    if (auto written = child_->write_stdin(*item->frame); !written) {
      // The runtime no longer reads: a closed pipe stays closed, so the job stops feeding.
      if (!interrupted_) log_message(Level::error, "拼图写入exif失败,报错信息:" + written.error());
      writing = false;
    }
  }
  {
    const std::lock_guard lock(child_mutex_);
    probes_ = nullptr;
  }
  if (writing && !interrupted_ && !runtime_ended_) {
    if (auto ended = child_->write_stdin(kEndFrame); !ended) {
      log_message(Level::error, "拼图进程退出失败,报错信息:" + ended.error());
    }
  }
  child_->close_stdin();
}

void PuzzleJob::forward_stderr() {
  StderrLines lines([this](std::string_view line) {
    if (const auto bad = csv::first_invalid_utf8(line)) {
      log_message(Level::error, "拼图stderr输出转换字符串失败,报错信息:invalid utf-8 sequence from index " +
                                    std::to_string(*bad));
      return;
    }
    // A reported failure ends the job as failed, told once at its end (not while it still runs).
    if (auto failure = reported_failure(line)) {
      if (!end_.runtime_failure) end_.runtime_failure = std::move(failure);
      return;
    }
    // Only the job's end tells success, once the runtime has exited and left its output.
    if (claims_finished(line)) return;
    if (!is_json_line(line)) end_.last_line = std::string(line);
    send(line);
  });
  std::string piece;
  for (;;) {
    piece.clear();
    auto more = child_->read_stderr_some(piece);
    lines.feed(piece);
    if (!more || !*more) break;
  }
  lines.finish();
}

void PuzzleJob::drain_stdout() {
  // Never read by anyone, only emptied, so that a runtime writing to it never stalls.
  std::string piece;
  for (;;) {
    piece.clear();
    auto more = child_->read_stdout_some(piece);
    if (!more || !*more) return;
  }
}

}  // namespace norva::handler::puzzles
