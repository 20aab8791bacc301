/*
 * Starts the database from several states of its file: missing, empty, not a database, current,
 * with earlier columns, or left half-way by an interrupted rebuild. Most tests prepare the file
 * through a raw connection, call open_pos_database and inspect the result through another raw
 * connection. Three fixed rows with known ids show whether data survives. The last test stores the
 * process-wide pool, which then stays set.
 */
#include "handler/db/pos_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

#include "handler/db/pos_schema.h"

namespace norva::handler::db {
namespace {

class PosDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("norva_pos_db_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Opens the file outside the pool, so that a test sees what is really stored in it.
  SqliteConnection raw(SqliteConnection::Mode mode = SqliteConnection::Mode::open_existing) {
    return SqliteConnection::open(dir_ / "norva.db", mode, std::chrono::milliseconds(1000)).value();
  }
  long long count(SqliteConnection& db, const std::string& sql) { return db.query_integer(sql).value(); }

  std::filesystem::path dir_;
};

// Rows written the way the copy writes them, with ids that are not 1..n.
void insert_rows(SqliteConnection& db, const std::string& table) {
  // The NULLs in q, file_name and lat and the gaps in the ids expose a rebuild that fills empty
  // fields or renumbers rows. ASSERT_TRUE returns only from this helper, not from the test that
  // calls it.
  ASSERT_TRUE(db.execute("INSERT INTO " + table +
                         " (id, row_id, flight_id, camera, group_name, lat, q, file_name, copy) VALUES "
                         "(5, 'r5', 'f1', 1, 'g', 30.5, 4, 'a.JPG', 0), "
                         "(9, 'r9', 'f1', 2, 'g', 31.25, NULL, NULL, 1), "
                         "(1000, 'r1000', 'f2', 3, 'g', NULL, 1, 'c.JPG', 1);")
                  .ok());
}

// The ids 5 + 9 + 1000 give 1014, so a renumbered, lost or doubled row changes the sum or the
// count.
void expect_rows_kept(SqliteConnection& db) {
  EXPECT_EQ(db.query_integer("SELECT count(*) FROM pos_info;").value(), 3);
  EXPECT_EQ(db.query_integer("SELECT sum(id) FROM pos_info;").value(), 1014);
  EXPECT_EQ(db.query_integer("SELECT id FROM pos_info WHERE row_id = 'r9' AND lat = 31.25 AND copy = 1;").value(), 9);
  EXPECT_EQ(db.query_integer("SELECT count(*) FROM pos_info WHERE id = 1000 AND lat IS NULL AND q = 1;").value(), 1);
}

TEST_F(PosDatabaseTest, FirstStartCreatesTableAndIndex) {
  auto pool = open_pos_database(dir_);
  ASSERT_TRUE(pool.ok()) << pool.error();
  auto db = raw();
  // The id and the 38 values of a row make 39 columns.
  EXPECT_EQ(count(db, "SELECT count(*) FROM pragma_table_info('pos_info');"), 39);
  EXPECT_EQ(count(db, "SELECT count(*) FROM pragma_index_info('index_pos');"), 2);
  EXPECT_EQ(count(db, "SELECT count(*) FROM pos_info;"), 0);
}

TEST_F(PosDatabaseTest, LaterStartsKeepEveryRowAndId) {
  ASSERT_TRUE(open_pos_database(dir_).ok());
  {
    auto db = raw();
    insert_rows(db, "pos_info");
  }
  // The second pass rebuilds a table that was itself rebuilt, which a temp_table left from the
  // first pass would disturb.
  for (int start = 0; start < 2; ++start) {
    auto pool = open_pos_database(dir_);
    ASSERT_TRUE(pool.ok()) << pool.error();
    auto db = raw();
    expect_rows_kept(db);
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('temp_table');"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'index_pos';"), 1);
  }
  // New rows continue after the largest id.
  auto db = raw();
  // No id is given, so SQLite takes the largest plus one: 1000 + 1.
  ASSERT_TRUE(db.execute("INSERT INTO pos_info (camera, group_name, copy) VALUES (1, 'g', 0);").ok());
  EXPECT_EQ(count(db, "SELECT max(id) FROM pos_info;"), 1001);
}

// An empty file (an empty database), or a database whose table never came (a first start killed
// between creating the file and the table): the table and index are made.
TEST_F(PosDatabaseTest, ExistingDatabaseWithoutTheTableGetsIt) {
  for (const bool with_other_table : {false, true}) {
    SCOPED_TRACE(with_other_table);
    std::filesystem::remove_all(dir_ / "norva.db");
    // The file exists with 0 bytes, so start-up takes the rebuild path and not the one that
    // creates a file.
    std::ofstream(dir_ / "norva.db").close();
    if (with_other_table) ASSERT_TRUE(raw().execute("CREATE TABLE other (a);").ok());
    auto pool = open_pos_database(dir_);
    ASSERT_TRUE(pool.ok()) << pool.error();
    auto db = raw();
    EXPECT_EQ(count(db, "SELECT count(*) FROM pragma_table_info('pos_info');"), 39);
    EXPECT_EQ(count(db, "SELECT count(*) FROM pragma_index_info('index_pos');"), 2);
    // The unrelated table must survive when there was one, and none may appear when there was not.
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'other';"), with_other_table ? 1 : 0);
  }
}

TEST_F(PosDatabaseTest, NotADatabaseFailsAndIsLeftAsItWas) {
  const std::string text = "this is not a database file, just text of some length.............";
  std::ofstream(dir_ / "norva.db") << text;
  // The file exists, so start-up must report that SQLite cannot read it and not create a database
  // over it.
  auto pool = open_pos_database(dir_);
  ASSERT_FALSE(pool.ok());
  EXPECT_NE(pool.error().find("not a database"), std::string::npos) << pool.error();
  std::ifstream in(dir_ / "norva.db");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A table written before the `unreadable` column came, alone or as the copy a killed rebuild left:
// its rows are kept, the column added empty.
TEST_F(PosDatabaseTest, TablesOfTheEarlierColumnsGetTheNewOne) {
  std::string earlier = create_pos_table_sql();
  const std::string added = ",\n    unreadable TEXT\n";
  ASSERT_NE(earlier.find(added), std::string::npos);
  // Cutting the last column, with the comma before it, from the current schema gives the earlier
  // one; the assertion above makes sure there is something to cut.
  earlier.replace(earlier.find(added), added.size(), "\n");
  // The empty string keeps the old table as pos_info. The other setup moves the rows to
  // temp_table, so the column has to be added there before the merge.
  for (const std::string& left_over : {std::string(), std::string("CREATE TABLE temp_table AS SELECT * FROM pos_info; DROP TABLE pos_info;")}) {
    SCOPED_TRACE(left_over);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    {
      auto db = raw(SqliteConnection::Mode::create);
      ASSERT_TRUE(db.execute(earlier).ok());
      insert_rows(db, "pos_info");
      if (!left_over.empty()) ASSERT_TRUE(db.execute(left_over).ok());
    }
    auto pool = open_pos_database(dir_);
    ASSERT_TRUE(pool.ok()) << pool.error();
    auto db = raw();
    expect_rows_kept(db);
    EXPECT_EQ(count(db, "SELECT count(*) FROM pragma_table_info('pos_info');"), 39);
    // The rows predate the column, so all three hold NULL.
    EXPECT_EQ(count(db, "SELECT count(*) FROM pos_info WHERE unreadable IS NULL;"), 3);
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'temp_table';"), 0);
  }
}

// The states an interrupted rebuild could leave behind (one statement at a time, no transaction).
TEST_F(PosDatabaseTest, LeftOverTempTableIsMergedBack) {
  // Each setup runs on a pos_info with the three rows. In the first and third case only temp_table
  // still has them; in the second and fourth both tables do, and the merge must not double them:
  // the count stays 3.
  struct Case {
    const char* name;
    std::string setup;
  } cases[] = {
      {"after dropping pos_info",
       "CREATE TABLE temp_table AS SELECT * FROM pos_info; DROP TABLE pos_info;"},
      {"before dropping pos_info", "CREATE TABLE temp_table AS SELECT * FROM pos_info;"},
      {"after creating the new table",
       "CREATE TABLE temp_table AS SELECT * FROM pos_info; DROP TABLE pos_info;" + create_pos_table_sql()},
      {"after copying back",
       "CREATE TABLE temp_table AS SELECT * FROM pos_info; DROP TABLE pos_info;" + create_pos_table_sql() +
           "INSERT INTO pos_info SELECT * FROM temp_table;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    {
      auto db = raw(SqliteConnection::Mode::create);
      ASSERT_TRUE(db.execute(create_pos_table_sql()).ok());
      insert_rows(db, "pos_info");
      ASSERT_TRUE(db.execute(c.setup).ok());
    }
    auto pool = open_pos_database(dir_);
    ASSERT_TRUE(pool.ok()) << pool.error();
    auto db = raw();
    expect_rows_kept(db);
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'temp_table';"), 0);
  }
}

TEST_F(PosDatabaseTest, AFailedRebuildChangesNothing) {
  {
    auto db = raw(SqliteConnection::Mode::create);
    ASSERT_TRUE(db.execute(create_pos_table_sql()).ok());
    insert_rows(db, "pos_info");
    // A temp_table that cannot be merged (wrong columns) makes the rebuild fail part-way.
    ASSERT_TRUE(db.execute("CREATE TABLE temp_table (other);").ok());
  }
  EXPECT_FALSE(open_pos_database(dir_).ok());
  auto db = raw();
  expect_rows_kept(db);
  // The leftover is still there as well, since the rollback covers the whole rebuild and not just
  // the steps on pos_info.
  EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'temp_table';"), 1);
}

TEST_F(PosDatabaseTest, RebuildBatchHasTheSixStatementsInOrder) {
  const std::string& batch = rebuild_pos_table_sql();
  // rfind with position 0 can match only at the start, so the batch must begin with exactly this
  // text, spacing included.
  EXPECT_EQ(batch.rfind("CREATE TABLE temp_table AS SELECT *FROM pos_info; DROP TABLE pos_info;\n"
                        "CREATE TABLE IF NOT EXISTS pos_info (\n",
                        0),
            0u);
  EXPECT_NE(batch.find(") SELECT id,row_id,flight_id,camera,"), std::string::npos);
  EXPECT_NE(batch.find(",filter,copy,unreadable FROM temp_table;\nDROP TABLE temp_table;\n\nCREATE INDEX IF NOT EXISTS index_pos"),
            std::string::npos);
}

TEST_F(PosDatabaseTest, PoolIsStoredOnce) {
  auto pool = open_pos_database(dir_).value();
  // Opening alone stores nothing. The variable belongs to the process and set_db_pool cannot clear
  // it, so this expects that no pool was stored earlier in the same run.
  EXPECT_EQ(db_pool(), nullptr);
  EXPECT_TRUE(set_db_pool(pool));
  EXPECT_FALSE(set_db_pool(pool));
  EXPECT_EQ(db_pool(), pool);
}

}  // namespace
}  // namespace norva::handler::db
