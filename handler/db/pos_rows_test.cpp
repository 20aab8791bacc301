#include "handler/db/pos_rows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "handler/db/pos_database.h"

namespace norva::handler::db {
namespace {

class PosRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("norva_pos_rows_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    pool_ = open_pos_database(dir_).value();
    auto lease = pool_->acquire().value();
    ASSERT_TRUE(lease->execute("INSERT INTO pos_info (row_id, flight_id, camera, group_name, file_name, copy) VALUES "
                               "('r1', 'f1', 1, 'g', NULL, 0), ('r2', 'f1', 2, 'g', NULL, 0), "
                               "('r1', 'f2', 1, 'g', NULL, 0), ('r1', 'f3', 1, 'g', NULL, 0);")
                    .ok());
  }
  void TearDown() override {
    pool_.reset();
    std::filesystem::remove_all(dir_);
  }
  long long count(const std::string& where) {
    auto lease = pool_->acquire().value();
    return lease->query_integer("SELECT count(*) FROM pos_info WHERE " + where).value();
  }

  std::filesystem::path dir_;
  std::shared_ptr<DbPool> pool_;
};

TEST_F(PosRowsTest, DeletionRemovesExactlyTheNamedFlights) {
  struct Case {
    std::vector<std::string> ids;
    long long left;
  };
  // Applied one after the other on the same rows.
  const std::vector<Case> cases = {
      {{}, 4},                        // an empty list commits an empty transaction
      {{"nope", "f1' OR '1'='1"}, 4},  // ids are values, never SQL
      {{"f1"}, 2},
      {{"f2", "f3", "f2"}, 0},
  };
  for (const auto& c : cases) {
    delete_copying_photos(pool_, c.ids);
    EXPECT_EQ(count("1"), c.left);
  }
}

TEST_F(PosRowsTest, RowUpdateTouchesOnlyThePhotosRowAndStaysInsideTheTransaction) {
  auto lease = pool_->acquire().value();
  ASSERT_TRUE(lease->execute("BEGIN").ok());
  ASSERT_TRUE(update_copied_row(*lease, std::string("Q_0001.JPG"), true, std::string("r1"), std::string("f1")).ok());
  EXPECT_EQ(count("copy = 1"), 0);  // other connections see nothing before the commit
  ASSERT_TRUE(lease->execute("COMMIT").ok());
  EXPECT_EQ(count("copy = 1 AND file_name = 'Q_0001.JPG' AND row_id = 'r1' AND flight_id = 'f1'"), 1);
  EXPECT_EQ(count("copy = 1"), 1);
  // An absent row id matches nothing (NULL never equals).
  ASSERT_TRUE(update_copied_row(*lease, std::nullopt, true, std::nullopt, std::string("f2")).ok());
  EXPECT_EQ(count("copy = 1"), 1);
}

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
  insert_pos_rows(pool_, {full, sparse});
  const auto rows = read_pos_rows(pool_);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4], full);
  EXPECT_EQ(rows[5], sparse);
  EXPECT_EQ(rows[0].row_id, "r1");
}

TEST_F(PosRowsTest, InsertStatementHasOneTupleOf37PlaceholdersPerRow) {
  for (const std::size_t rows : {1u, 2u, 100u}) {
    const std::string sql = insert_pos_rows_sql(rows);
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), static_cast<long>(rows * 37));
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '('), static_cast<long>(rows + 1));
  }
  EXPECT_TRUE(insert_pos_rows_sql(1).starts_with("INSERT into pos_info (row_id,flight_id,camera,"));
  // A full batch binds 3,700 values, within SQLite's limit.
  std::vector<FilterPos> batch(kInsertBatchRows);
  insert_pos_rows(pool_, batch);
  EXPECT_EQ(count("1"), 104);
}

TEST(PosRowsWithoutDatabase, EveryOperationIsHarmless) {
  insert_pos_rows(nullptr, std::vector<FilterPos>(3));
  EXPECT_TRUE(read_pos_rows(nullptr).empty());
  delete_copying_photos(nullptr, {"a"});
}

}  // namespace
}  // namespace norva::handler::db
