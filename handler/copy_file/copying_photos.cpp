/*
 * Stores photo rows in concurrent batches and undoes the whole call when one of them fails. The
 * batches are separate inserts with no common transaction, so the undo is a delete by flight id,
 * using the ids gathered before the first insert.
 */
#include "handler/copy_file/copying_photos.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "config/image_position/record_lists.h"
#include "handler/db/pos_rows.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/runtime/bounded_workers.h"

namespace norva::handler::copy_file {

namespace {
constexpr std::size_t kBatchesAtOnce = 20;
}

Result<void> add_copying_photos(const std::shared_ptr<db::DbPool>& pool, std::vector<FilterPos> rows,
                                const std::shared_ptr<runtime::TaskRuntime>& runtime) {
  const auto start = std::chrono::steady_clock::now();
  if (!pool) {
    logger::log_message(logger::Level::error, db::kNoDatabase);
    return make_error(db::kNoDatabase);
  }
  std::set<std::string> flight_ids;
  for (const FilterPos& row : rows) flight_ids.insert(row.flight_id.value_or(""));
  const std::vector<std::vector<FilterPos>> batches = copy_in_chunks(rows, db::kInsertBatchRows);
  // At most 20 batches are stored at once.
  std::mutex failure_mutex;
  std::optional<std::string> failure;
  runtime::for_each_item(runtime, batches.size(), kBatchesAtOnce, [&](std::size_t i) {
    if (auto stored = db::insert_pos_rows(pool, batches[i]); !stored) {
      std::lock_guard lock(failure_mutex);
      // Workers may fail at the same time, hence the lock; only the first error to get here is
      // kept, and the remaining batches still run.
      if (!failure) failure = stored.error();
    }
  });
  logger::log_message(logger::Level::warn,
                      "函数运行耗时: " + logger::debug_duration(std::chrono::steady_clock::now() - start));
  // Read without the lock: the workers are done once the loop above has returned.
  if (!failure) return {};
  (void)db::delete_copying_photos(pool, {flight_ids.begin(), flight_ids.end()});
  return make_error(*failure);
}

}  // namespace norva::handler::copy_file
