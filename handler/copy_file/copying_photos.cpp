#include "handler/copy_file/copying_photos.h"

#include <algorithm>
#include <chrono>

#include "handler/copy_file/bounded_workers.h"
#include "handler/db/pos_rows.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {

namespace {
constexpr std::size_t kBatchesAtOnce = 20;
}

void add_copying_photos(const std::shared_ptr<db::DbPool>& pool, std::vector<FilterPos> rows,
                        const std::shared_ptr<runtime::TaskRuntime>& runtime) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<FilterPos>> batches;
  for (std::size_t first = 0; first < rows.size(); first += db::kInsertBatchRows) {
    const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + db::kInsertBatchRows));
    batches.emplace_back(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(first)),
                         std::make_move_iterator(end));
  }
  // At most 20 batches are stored at once.
  for_each_item(runtime, batches.size(), kBatchesAtOnce, [&](std::size_t i) { db::insert_pos_rows(pool, batches[i]); });
  logger::log_message(logger::Level::warn,
                      "函数运行耗时: " + logger::debug_duration(std::chrono::steady_clock::now() - start));
}

}  // namespace norva::handler::copy_file
