#include "handler/db/pos_rows.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
}  // namespace norva::handler::db
