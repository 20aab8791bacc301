// The copy task of an import: the only reader of the per-photo result channel. It stores each
// copied photo's name and flag in pos_info, posts the running progress at most once per 500 ms,
// and when every producer has ended it finishes the import's flights (the copy job).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "handler/copy_file/copy_failures.h"
#include "handler/copy_file/copy_run.h"
#include "handler/db/db_pool.h"

namespace norva::handler::copy_file {

struct CopyTaskInput {
  runtime::AppHandle app;
  std::chrono::steady_clock::time_point start;
  CopyCounters counters;
  std::shared_ptr<db::DbPool> pool;
  CopyServices services;
  std::shared_ptr<CopyFailures> failures = std::make_shared<CopyFailures>();
  std::vector<std::string> flight_ids;  // the flights the import names
};

// Runs until the channel has ended, then runs the copy job. Row updates are kept and written in one
// short transaction at every progress notice and at the end: a killed program loses at most the
// flags since the last notice, and no transaction is open while the task waits for a result, so a
// stalled copy never holds the database's write lock. Without a database the channel is still read
// to its end (no row is stored) before the copy job runs.
void copy_flight_task(CopyTaskInput input, ResultChannel::Receiver receiver);

}  // namespace norva::handler::copy_file
