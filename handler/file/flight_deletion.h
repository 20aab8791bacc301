// Deleting flights with progress: the files go one at a time per path, paths side by side on the
// blocking pool; every removed file's size feeds `progress` events (bytes, at most one running event
// per 100 ms, values never decreasing), closed by one final event, then the reply.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/result.h"

#include "config/flights/flight_codes.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::file {

// Deletes each existing path (a folder with everything below it, a file, or a link as a link).
// Camera-tab deletions skip the files they have not reached once deletions are cancelled. Answers
// null, or the first failure once every path has ended.
void remove_flight(TabModuleType tab, const std::vector<std::string>& paths, const runtime::AppHandle& app,
                   runtime::Responder responder);

// One deletion of several paths (or photo lists): counts removed bytes, posts the events and
// answers once the last piece of work has ended.
class DeletionRun {
 public:
  static std::shared_ptr<DeletionRun> start(TabModuleType tab, const runtime::AppHandle& app,
                                            runtime::Responder responder);

  // Work that ends with `finish_one`; the run answers after the last one and `close()`.
  void add_work() { ++pending_; }
  void finish_one(const Result<void>& outcome);
  // The starter's own share: no more work will be added.
  void close() { finish_one({}); }

  TabModuleType tab() const { return tab_; }
  const runtime::AppHandle& app() const { return app_; }

  // Removes one file (or link) and counts its size; a file already gone is logged and skipped;
  // a cancelled camera deletion leaves it alone.
  Result<void> delete_file_and_report(const std::string& path);
  // Removes a path depth first without following links; stops at the first failure.
  Result<void> delete_path_and_report(const std::string& path);

  DeletionRun(TabModuleType tab, runtime::AppHandle app, runtime::Responder responder);

 private:
  void count(std::uint64_t bytes);
  void end();

  TabModuleType tab_;
  runtime::AppHandle app_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  runtime::Responder responder_;
  std::uint64_t total_ = 0;
  std::chrono::steady_clock::time_point last_event_;
  std::optional<std::string> first_error_;
  std::atomic<int> pending_{1};
};

}  // namespace norva::handler::file
