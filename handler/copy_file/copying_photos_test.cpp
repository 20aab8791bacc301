#include "handler/copy_file/copying_photos.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "handler/db/pos_database.h"
#include "handler/db/pos_rows.h"

namespace norva::handler::copy_file {
namespace {

TEST(AddCopyingPhotos, EveryRowIsStoredInOrderOfItsBatches) {
  const auto dir = std::filesystem::temp_directory_path() / ("norva_copying_photos_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto pool = db::open_pos_database(dir).value();
  auto runtime = std::make_shared<runtime::TaskRuntime>();
  for (const std::size_t count : {0u, 1u, 250u}) {
    std::vector<FilterPos> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
      rows[i].row_id = std::to_string(i);
      rows[i].flight_id = "f" + std::to_string(count);
    }
    add_copying_photos(pool, rows, runtime);
    std::vector<FilterPos> stored;
    for (auto& row : db::read_pos_rows(pool)) {
      if (row.flight_id == "f" + std::to_string(count)) stored.push_back(std::move(row));
    }
    // Batches may land in any order; each batch keeps its rows in order: ordering by batch alone
    // (a stable sort) must give back the rows as they were handed in.
    const auto batch_of = [](const FilterPos& row) { return std::stoul(*row.row_id) / db::kInsertBatchRows; };
    std::stable_sort(stored.begin(), stored.end(),
                     [&](const FilterPos& a, const FilterPos& b) { return batch_of(a) < batch_of(b); });
    EXPECT_EQ(stored, rows) << count;
  }
  // Without a database nothing is stored and the call still returns.
  add_copying_photos(nullptr, std::vector<FilterPos>(3), runtime);
  pool.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norva::handler::copy_file
