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
    ASSERT_TRUE(add_copying_photos(pool, rows, runtime).ok());
    std::vector<FilterPos> stored;
    auto read = db::read_pos_rows(pool);
    ASSERT_TRUE(read.ok());
    for (auto& row : read.value()) {
      if (row.flight_id == "f" + std::to_string(count)) stored.push_back(std::move(row));
    }
    // Batches may land in any order; each batch keeps its rows in order: ordering by batch alone
    // (a stable sort) must give back the rows as they were handed in.
    const auto batch_of = [](const FilterPos& row) { return std::stoul(*row.row_id) / db::kInsertBatchRows; };
    std::stable_sort(stored.begin(), stored.end(),
                     [&](const FilterPos& a, const FilterPos& b) { return batch_of(a) < batch_of(b); });
    EXPECT_EQ(stored, rows) << count;
  }
  // Without a database nothing is stored and the call answers why.
  EXPECT_EQ(add_copying_photos(nullptr, std::vector<FilterPos>(3), runtime).error(), "数据库连接失败");
  pool.reset();
  std::filesystem::remove_all(dir);
}

// A batch that cannot be stored (a row SQLite refuses: a NOT NULL column added by hand stands in
// for any failing statement) fails the call and leaves no row of the call's flights behind.
TEST(AddCopyingPhotos, AFailedBatchFailsTheCallAndTakesTheOtherBatchesOut) {
  const auto dir = std::filesystem::temp_directory_path() / ("norva_copying_photos_fail_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto pool = db::open_pos_database(dir).value();
  {
    auto lease = pool->acquire().value();
    ASSERT_TRUE(lease->execute("CREATE TRIGGER refuse BEFORE INSERT ON pos_info WHEN NEW.group_name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                    .ok());
    ASSERT_TRUE(lease->execute("INSERT INTO pos_info (flight_id, camera, group_name, copy) VALUES ('other', 1, 'g', 0);")
                    .ok());
  }
  auto runtime = std::make_shared<runtime::TaskRuntime>();
  std::vector<FilterPos> rows(250);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].flight_id = i % 2 ? "a" : "b";
  rows[230].group_name = "bad";
  auto stored = add_copying_photos(pool, rows, runtime);
  ASSERT_FALSE(stored.ok());
  EXPECT_NE(stored.error().find("refused"), std::string::npos) << stored.error();
  const auto left = db::read_pos_rows(pool).value();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].flight_id, "other");
  pool.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norva::handler::copy_file
