/*
 * Runs one long-lived ExifTool and moves data three ways at once: the owner writes commands, one
 * thread feeds standard output to the block reader, another feeds and logs standard error.
 * Emptying both outputs all the time keeps the process from stalling on a full pipe while the
 * owner is still writing. Both threads end when their streams do, so finish() ends the process
 * first and joins them last.
 */
#include "handler/exiftool/stay_open_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "handler/logger/logger.h"

namespace norva::handler::exiftool {

using logger::Level;
using logger::log_message;

Result<std::unique_ptr<StayOpenProcess>> StayOpenProcess::start(const std::filesystem::path& program,
                                                                 ReportBlockReader::OnBlock on_block,
                                                                 ReportBlockReader::OnBlock on_error_block) {
  platform::ProcessOptions options;
  options.program = program;
  options.args = {"-stay_open", "true", "-@", "-"};
  options.stdin_mode = platform::StreamMode::kPipe;
  options.stdout_mode = platform::StreamMode::kPipe;
  options.stderr_mode = platform::StreamMode::kPipe;
  auto child = platform::ChildProcess::start(options);
  if (!child) return Error{child.error()};
  return std::unique_ptr<StayOpenProcess>(
      new StayOpenProcess(std::move(child).value(), std::move(on_block), std::move(on_error_block)));
}

StayOpenProcess::StayOpenProcess(platform::ChildProcess child, ReportBlockReader::OnBlock on_block,
                                 ReportBlockReader::OnBlock on_error_block)
    : child_(std::move(child)), blocks_(std::move(on_block)) {
  // The error reader has to exist before the drain thread starts, because that thread looks at it
  // without a lock.
  if (on_error_block) error_blocks_.emplace(std::move(on_error_block));
  reader_ = std::thread([this] { read_output(); });
  drain_ = std::thread([this] { drain_errors(); });
}

StayOpenProcess::~StayOpenProcess() {
  // finish() joins both threads, so a thread still joinable means that it was not called.
  if (reader_.joinable() || drain_.joinable()) {
    kill();
    finish("StayOpenProcess");
  }
}

void StayOpenProcess::read_output() {
  std::string piece;
  while (true) {
    piece.clear();
    auto more = child_.read_stdout_some(piece);
    // Fed before the result is checked, so that bytes delivered with the last read are not lost.
    if (!piece.empty()) blocks_.feed(piece);
    if (!more || !*more) return;
  }
}

void StayOpenProcess::drain_errors() {
  std::string text;
  std::string piece;
  while (true) {
    piece.clear();
    auto more = child_.read_stderr_some(piece);
    if (error_blocks_ && !piece.empty()) error_blocks_->feed(piece);
    text += piece;
    // An unfinished line waits in `text` for the next piece: "Warn" and then "ing: x\n" are logged
    // as one line. Empty lines are dropped, and so are "{ready}" lines when they serve as block
    // ends.
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      if (end > 0 && !(error_blocks_ && text.compare(0, end, "{ready}") == 0)) {
        log_message(Level::warn, "exiftool: " + text.substr(0, end));
      }
    }
    if (!more || !*more) return;
  }
}

Result<void> StayOpenProcess::write(const ExifToolCommand& command) { return child_.write_stdin(command.text()); }

void StayOpenProcess::write_cancel() { (void)child_.write_stdin("-k\n"); }

void StayOpenProcess::kill() {
  // The lock covers only the flags and the signal. Writes do not take it, so a kill gets through
  // while the owner is blocked in one.
  std::lock_guard lock(mutex_);
  killed_ = true;
  if (!reaped_) child_.kill();
}

bool StayOpenProcess::killed() const {
  std::lock_guard lock(mutex_);
  return killed_;
}

void StayOpenProcess::finish(std::string_view who) {
  bool wait = true;
  if (!killed()) {
    if (auto ended = child_.write_stdin("-stay_open\nfalse\n"); !ended) {
      log_message(Level::error, "关闭exiftool_stdin失败,报错信息" + ended.error());
      // The process may still run with our input open: end it, so that nothing waits forever.
      kill();
    }
  }
  // With its input closed, the process meets the end of its commands and cannot wait for more.
  child_.close_stdin();
  // Wait for the end without reaping, so that a kill from another thread can never reach a
  // recycled process id; then reap under the lock.
  siginfo_t info{};
  int waited = 0;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(child_.pid()), &info, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  // The kill keeps the reaping below from blocking on a live process, and `wait` turned off
  // suppresses a status message that would only reflect that kill.
  if (waited != 0) {
    log_message(Level::error, std::string("等待程序退出时出错：") + std::strerror(errno));
    wait = false;
    kill();
  }
  platform::ExitStatus status;
  {
    std::lock_guard lock(mutex_);
    // The process has ended or been killed by now, so the lock is held only briefly.
    status = child_.wait();
    reaped_ = true;
  }
  if (wait) {
    if (status.exited_normally()) {
      log_message(Level::debug, "exiftool程序正常退出");
    } else {
      const std::string text =
          status.signal != 0 ? "signal: " + std::to_string(status.signal) : "exit code: " + std::to_string(status.code);
      log_message(Level::error, std::string(who) + ", exiftool程序异常退出:" + text);
    }
  }
  // Once both are joined no block callback can run any more, so the owner may use what they
  // collected.
  if (reader_.joinable()) reader_.join();
  if (drain_.joinable()) drain_.join();
}

}  // namespace norva::handler::exiftool
