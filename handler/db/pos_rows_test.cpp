/*
 * Checks the pos_info statements against a database opened in a temporary directory, judging them
 * by the rows left in the table or by the text of the failure. The fixture stores five rows before
 * each of its tests, and the expected totals build on those five. Tests and their checks lease
 * connections from the same pool, so a check can look at the table from outside a transaction that
 * a test still holds open.
 */
#include "handler/db/pos_rows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "handler/db/pos_database.h"

namespace norva::handler::db {
namespace {

// Three of the five rows belong to f1 and one each to f2 and f3. The Id r1 recurs in all three
// flights and on lenses 1 and 3 of f1, so a statement matching on fewer than flight, Id and lens
// would hit too many rows.
class PosRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart.
    dir_ = std::filesystem::temp_directory_path() / ("norva_pos_rows_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    pool_ = open_pos_database(dir_).value();
    auto lease = pool_->acquire().value();
    ASSERT_TRUE(lease->execute("INSERT INTO pos_info (row_id, flight_id, camera, group_name, file_name, copy) VALUES "
                               "('r1', 'f1', 1, 'g', NULL, 0), ('r2', 'f1', 2, 'g', NULL, 0), "
                               "('r1', 'f2', 1, 'g', NULL, 0), ('r1', 'f3', 1, 'g', NULL, 0), "
                               "('r1', 'f1', 3, 'g', NULL, 0);")
                    .ok());
  }
  void TearDown() override {
    // The pool is let go first, so the fixture no longer holds the database when its files are
    // removed.
    pool_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Takes a lease of its own, so a test that already holds one needs a second from the pool. The
  // condition goes into the SQL as it stands; "1" is true for every row and counts the whole
  // table.
  long long count(const std::string& where) {
    auto lease = pool_->acquire().value();
    return lease->query_integer("SELECT count(*) FROM pos_info WHERE " + where).value();
  }

  std::filesystem::path dir_;
  std::shared_ptr<DbPool> pool_;
};

// The counts run 5, 5, 2, 0. Unknown ids and the repeated f2 match no row and still count as
// success.
TEST_F(PosRowsTest, DeletionRemovesExactlyTheNamedFlights) {
  struct Case {
    std::vector<std::string> ids;
    long long left;
  };
  // Applied one after the other on the same rows.
  const std::vector<Case> cases = {
      {{}, 5},                        // an empty list commits an empty transaction
      {{"nope", "f1' OR '1'='1"}, 5},  // ids are values, never SQL
      {{"f1"}, 2},
      {{"f2", "f3", "f2"}, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(delete_copying_photos(pool_, c.ids).ok());
    EXPECT_EQ(count("1"), c.left);
  }
}

FilterPos copied_row(std::optional<std::string> row_id, std::string flight_id, std::uint32_t camera,
                     std::optional<std::string> file_name) {
  FilterPos row;
  row.row_id = std::move(row_id);
  row.flight_id = std::move(flight_id);
  row.camera = camera;
  row.file_name = std::move(file_name);
  row.copy = true;
  return row;
}

TEST_F(PosRowsTest, RowUpdateTouchesOnlyThePhotosRowAndStaysInsideTheTransaction) {
  auto lease = pool_->acquire().value();
  ASSERT_TRUE(lease->execute("BEGIN").ok());
  // Flight f1 has Id r1 on lenses 1 and 3: only the lens named is the photo's row.
  ASSERT_TRUE(update_copied_row(*lease, copied_row("r1", "f1", 1, "Q_0001.JPG")).ok());
  // In WAL mode a reader sees the last committed state and does not wait for the writer.
  EXPECT_EQ(count("copy = 1"), 0);  // other connections see nothing before the commit
  ASSERT_TRUE(lease->execute("COMMIT").ok());
  EXPECT_EQ(count("copy = 1 AND file_name = 'Q_0001.JPG' AND row_id = 'r1' AND flight_id = 'f1' AND camera = 1"), 1);
  EXPECT_EQ(count("copy = 1"), 1);
  // No BEGIN this time: the update commits by itself and the next count sees it at once.
  ASSERT_TRUE(update_copied_row(*lease, copied_row("r1", "f1", 3, "X_0001.JPG")).ok());
  EXPECT_EQ(count("copy = 1 AND file_name = 'X_0001.JPG' AND camera = 3"), 1);
  EXPECT_EQ(count("file_name = 'Q_0001.JPG' AND camera = 1"), 1);
  // An absent row id matches nothing (NULL never equals).
  ASSERT_TRUE(update_copied_row(*lease, copied_row(std::nullopt, "f2", 1, std::nullopt)).ok());
  // Still the two rows of f1; the r1 row of f2 stayed as it was.
  EXPECT_EQ(count("copy = 1"), 2);
}

// The values are ones a careless binding would damage: leading zeros in text, a quote and a
// percent sign in a path, and a q of 4294967295, which does not fit a signed 32-bit integer. The
// second row proves that false and absent stay apart.
TEST_F(PosRowsTest, InsertedRowsReadBackWholeAfterTheRowsAlreadyThere) {
  FilterPos full;
  full.row_id = "00007";
  full.flight_id = "0-0501_F012-1";
  full.camera = 5;
  full.group_name = "0007";
  full.lat = 30.5;
  full.lon = -0.0;
  full.abs_alt = 1e300;
  full.p_roll_cc = -2.25;
  full.std_hgt = 0.125;
  full.q = 4294967295u;
  full.date = "2024.5.1";
  full.time = "10.11.12";
  full.file_name = "Z_012_0007.JPG";
  full.path = "/media/it's/DCIM/100%/P'1.JPG";
  full.directory = "/data/下视";
  full.photogroup_name = "z";
  full.includes = true;
  full.filter = false;
  full.copy = true;
  FilterPos sparse;  // every optional value absent: NULL in, absent out
  sparse.camera = 1;
  ASSERT_TRUE(insert_pos_rows(pool_, {full, sparse}).ok());
  const auto rows = read_pos_rows(pool_).value();
  ASSERT_EQ(rows.size(), 7u);
  // The fixture's rows take places 0 to 4, so the new ones are at 5 and 6.
  EXPECT_EQ(rows[5], full);
  EXPECT_EQ(rows[6], sparse);
  EXPECT_EQ(rows[0].row_id, "r1");
}

TEST_F(PosRowsTest, InsertStatementHasOneTupleOf37PlaceholdersPerRow) {
  for (const std::size_t rows : {1u, 2u, 100u}) {
    const std::string sql = insert_pos_rows_sql(rows);
    // The 39 columns without id make 38 values a row, so 100 rows need 3800 placeholders.
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), static_cast<long>(rows * 38));
    // One parenthesis opens the column list and one opens each tuple.
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '('), static_cast<long>(rows + 1));
  }
  EXPECT_TRUE(insert_pos_rows_sql(1).starts_with("INSERT into pos_info (row_id,flight_id,camera,"));
  // A full batch binds 3,700 values, within SQLite's limit.
  std::vector<FilterPos> batch(kInsertBatchRows);
  ASSERT_TRUE(insert_pos_rows(pool_, batch).ok());
  // Five rows from the fixture plus 100. The new rows are all alike, which the table accepts
  // because id is numbered by SQLite and index_pos is not unique.
  EXPECT_EQ(count("1"), 105);
}

TEST(PosRowsWithoutDatabase, EveryOperationAnswersTheMissingDatabase) {
  EXPECT_EQ(insert_pos_rows(nullptr, std::vector<FilterPos>(3)).error(), "数据库连接失败");
  EXPECT_EQ(read_pos_rows(nullptr).error(), "数据库连接失败");
  EXPECT_EQ(delete_copying_photos(nullptr, {"a"}).error(), "数据库连接失败");
}

// The table is dropped through a lease that ends before the operations ask for theirs. Only the
// prefixes are compared, since the rest is the database's own text.
TEST_F(PosRowsTest, AFailedStatementIsAnsweredNotOnlyLogged) {
  {
    auto lease = pool_->acquire().value();
    ASSERT_TRUE(lease->execute("DROP TABLE pos_info;").ok());
  }
  EXPECT_TRUE(insert_pos_rows(pool_, std::vector<FilterPos>(2)).error().starts_with("数据库INSERT失败,错误: "));
  EXPECT_TRUE(read_pos_rows(pool_).error().starts_with("数据库查询失败,错误: "));
  EXPECT_TRUE(delete_copying_photos(pool_, {"f1"}).error().starts_with("数据库清理pos数据失败,错误: "));
}

}  // namespace
}  // namespace norva::handler::db
