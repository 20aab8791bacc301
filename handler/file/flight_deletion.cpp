/*
 * Deletes paths on the blocking pool and reports the removed bytes as they grow. Each existing
 * path is one task sharing a DeletionRun, which holds the byte total, the first error and a count
 * of unfinished work. That count starts at one for the starter, so the run cannot end while paths
 * are still being added. Whoever brings it to zero posts the final event and then sends the reply.
 */
#include "handler/file/flight_deletion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "config/flights/copy_progress.h"
#include "handler/file/deletion_cancel.h"
#include "handler/file/io_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;
using logger::Level;

constexpr auto kEventSpacing = std::chrono::milliseconds(100);

void post_progress(const runtime::AppHandle& app, const CopyProgress& progress) {
  if (app.events) app.events->emit("progress", codec::to_compact(progress));
}

}  // namespace

DeletionRun::DeletionRun(TabModuleType tab, runtime::AppHandle app, runtime::Responder responder)
    : tab_(tab),
      app_(std::move(app)),
      start_(std::chrono::steady_clock::now()),
      responder_(std::move(responder)),
      last_event_(start_) {}

std::shared_ptr<DeletionRun> DeletionRun::start(TabModuleType tab, const runtime::AppHandle& app,
                                                runtime::Responder responder) {
  // Drops a cancel left from before, which would otherwise make a new camera deletion skip its
  // files.
  clear_deletion_cancel();
  return std::make_shared<DeletionRun>(tab, app, std::move(responder));
}

void DeletionRun::count(std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  total_ += bytes;
  const auto now = std::chrono::steady_clock::now();
  // The bytes are already in the total, so a suppressed event loses nothing: the next one carries
  // them.
  if (now - last_event_ < kEventSpacing) return;
  last_event_ = now;
  CopyProgress progress;
  progress.progress_type = ProgressType::Delete;
  progress.copied_bytes = total_;
  // Milliseconds since the run started, not a time of day.
  progress.timestamp =
      static_cast<codec::uint128>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count());
  progress.progress_state = ProgressState::Running;
  progress.tab = tab_;
  // Posted under the lock, so that events leave in the order of their totals.
  post_progress(app_, progress);
}

void DeletionRun::finish_one(const Result<void>& outcome) {
  if (!outcome) {
    // The error is stored before the count drops, so the thread that reaches zero sees it.
    const std::lock_guard lock(mutex_);
    if (!first_error_) first_error_ = outcome.error();
  }
  // With two paths the count goes from 1 to 3; both tasks and close() take one each, in whatever
  // order they finish, and the last calls end().
  if (--pending_ == 0) end();
}

void DeletionRun::end() {
  clear_deletion_cancel();
  CopyProgress progress;
  progress.progress_type = ProgressType::Delete;
  progress.progress_state = ProgressState::Finished;
  progress.tab = tab_;
  {
    const std::lock_guard lock(mutex_);
    post_progress(app_, progress);
  }
  logger::log_message(Level::info, std::string("删除架次文件完成，类型：") +
                                       (tab_ == TabModuleType::Camera ? "Camera" : "Local") + ",通知前端进度条");
  if (first_error_) {
    std::string json;
    codec::append_json_string(json, *first_error_);
    responder_.fail(std::move(json));
  } else {
    responder_.succeed("null");
  }
}

Result<void> DeletionRun::delete_file_and_report(const std::string& path) {
  // A skipped file counts as success, so the walk goes on; its folder then fails at rmdir because
  // it is not empty.
  if (tab_ == TabModuleType::Camera && deletions_cancelled()) return {};
  struct stat info {};
  // The size has to be read before the unlink. lstat measures a link itself, not its target.
  if (::lstat(path.c_str(), &info) != 0) {
    logger::log_message(Level::error, "删除文件失败,报错信息: " + os_error_text(errno));
    return {};
  }
  if (::unlink(path.c_str()) != 0) return os_error(errno);
  count(static_cast<std::uint64_t>(info.st_size));
  return {};
}

Result<void> DeletionRun::delete_path_and_report(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return os_error(errno);
  // A link to a folder is not a directory for lstat, so it is unlinked and its target stays.
  if (!S_ISDIR(info.st_mode)) return delete_file_and_report(path);
  std::error_code error;
  fs::directory_iterator it(path, error);
  if (error) return os_error(error);
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const std::string entry = it->path().string();
    struct stat entry_info {};
    if (::lstat(entry.c_str(), &entry_info) == 0 && S_ISDIR(entry_info.st_mode)) {
      if (auto removed = delete_path_and_report(entry); !removed) return removed;
    } else if (auto removed = delete_file_and_report(entry); !removed) {
      return removed;
    }
  }
  // A failed increment turns the iterator into the end iterator, so a read error ends the loop and
  // has to be caught here, before the rmdir.
  if (error) return os_error(error);
  if (::rmdir(path.c_str()) != 0) return os_error(errno);
  return {};
}

void remove_flight(TabModuleType tab, const std::vector<std::string>& paths, const runtime::AppHandle& app,
                   runtime::Responder responder) {
  auto run = DeletionRun::start(tab, app, std::move(responder));
  for (const std::string& path : paths) {
    struct stat info {};
    // A path that is already gone adds no work and is no failure.
    if (::lstat(path.c_str(), &info) != 0) continue;
    run->add_work();
    app.runtime->post_blocking([run, path] {
      auto removed = run->delete_path_and_report(path);
      if (!removed) {
        const std::string message = "删除架次的文件发生错误，文件路径为：" + path + "，报错信息：" + removed.error();
        logger::log_message(Level::error, message);
        removed = Error{message};
      }
      run->finish_one(removed);
    });
  }
  run->close();
}

}  // namespace norva::handler::file
