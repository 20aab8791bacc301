#include "handler/copy_file/copying_photos.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "handler/db/pos_rows.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/runtime/task_group.h"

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
  {
    // Workers take the next batch until none is left: at most 20 batches are stored at once.
    std::atomic<std::size_t> next{0};
    runtime::TaskGroup workers(runtime);
    for (std::size_t w = 0; w < std::min(kBatchesAtOnce, batches.size()); ++w) {
      workers.start([&] {
        for (std::size_t i = next++; i < batches.size(); i = next++) db::insert_pos_rows(pool, batches[i]);
      });
    }
    workers.wait();
  }
  logger::log_message(logger::Level::warn,
                      "函数运行耗时: " + logger::debug_duration(std::chrono::steady_clock::now() - start));
}

}  // namespace norva::handler::copy_file
