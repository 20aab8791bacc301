/*
 * Checks reading a FilterPos from real SQLite rows. The fixture opens an in-memory database for a
 * test, creates the table and closes the database afterwards. Tests insert SQL literals and read
 * the first row of a query back through filter_pos_from_row. The comparisons rest on three pieces
 * that must change together: the column list, the literals and the expected row.
 */
#include "config/position_row/filter_pos_row.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace norva {
namespace {

// The table as the position database creates it.
constexpr const char* create_pos_info = R"(CREATE TABLE IF NOT EXISTS pos_info (
id INTEGER PRIMARY KEY AUTOINCREMENT,
row_id TEXT,
flight_id TEXT,
camera INTEGER,
group_name TEXT,
lat REAL, lon REAL, abs_alt REAL, rlt_alt REAL, x_pitch REAL, x_roll REAL, x_yaw REAL, yaw REAL,
pitch REAL, roll REAL, p_lat REAL, p_lon REAL, p_abs_alt REAL, p_rlt_alt REAL, p_pitch REAL,
p_roll REAL, p_roll_cc REAL, p_yaw REAL, std_lat REAL, std_lon REAL, std_hgt REAL,
q INTEGER,
date TEXT, time TEXT, aircraft_type TEXT, debug TEXT, file_name TEXT, path TEXT, directory TEXT,
photogroup_name TEXT,
includes BOOLEAN,
filter BOOLEAN,
copy BOOLEAN
);)";

// Leaves out `id`, which the database assigns. `unreadable` is not in the table at all, so the
// successful reads below also show that its absence is accepted.
constexpr const char* all_columns =
    "row_id,flight_id,camera,group_name,lat,lon,abs_alt,rlt_alt,x_pitch,x_roll,x_yaw,yaw,pitch,roll,p_lat,p_lon,"
    "p_abs_alt,p_rlt_alt,p_pitch,p_roll,p_roll_cc,p_yaw,std_lat,std_lon,std_hgt,q,date,time,aircraft_type,debug,"
    "file_name,path,directory,photogroup_name,includes,filter,copy";

class PosInfoTable : public ::testing::Test {
 protected:
  // When opening fails, ASSERT_EQ leaves SetUp and the test body is skipped. TearDown still runs,
  // and sqlite3_close accepts the null handle.
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    exec(create_pos_info);
  }
  void TearDown() override { sqlite3_close(db_); }

  // ASSERT_EQ needs a void function and leaves only this helper: after a failed statement the
  // calling test carries on, though it is marked as failed.
  void exec(const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  }

  // Inserts a row whose columns hold the given SQL literals (the others NULL).
  void insert(const std::string& columns, const std::string& values) {
    exec("INSERT INTO pos_info (" + columns + ") VALUES (" + values + ")");
  }

  // Reads the first row of `query` into a FilterPos.
  Result<FilterPos> read_first(const std::string& query) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, query.c_str(), -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    Result<FilterPos> row = filter_pos_from_row(statement);
    sqlite3_finalize(statement);
    return row;
  }

  sqlite3* db_ = nullptr;
};

// One literal for each name in all_columns, in the same order. The non-ASCII group name takes the
// UTF-8 check through multi-byte characters.
const std::string full_values =
    "'12','f1',3,'7',30.5,120.25,100.0,50.0,1.0,2.0,3.0,4.0,-90.0,0.0,30.6,120.3,101.0,51.0,-89.0,0.5,-0.5,5.0,"
    "0.01,0.02,0.03,50,'2024-05-01','10:11:12','M300','dbg','X_1.JPG','/cam/X_1.JPG','/data/f1/X','下视',1,0,1";

// The counterpart of full_values; `unreadable` keeps its default.
FilterPos full_row() {
  FilterPos r;
  r.row_id = "12";
  r.flight_id = "f1";
  r.camera = 3;
  r.group_name = "7";
  r.lat = 30.5;
  r.lon = 120.25;
  r.abs_alt = 100.0;
  r.rlt_alt = 50.0;
  r.x_pitch = 1.0;
  r.x_roll = 2.0;
  r.x_yaw = 3.0;
  r.yaw = 4.0;
  r.pitch = -90.0;
  r.roll = 0.0;
  r.p_lat = 30.6;
  r.p_lon = 120.3;
  r.p_abs_alt = 101.0;
  r.p_rlt_alt = 51.0;
  r.p_pitch = -89.0;
  r.p_roll = 0.5;
  r.p_roll_cc = -0.5;
  r.p_yaw = 5.0;
  r.std_lat = 0.01;
  r.std_lon = 0.02;
  r.std_hgt = 0.03;
  r.q = 50;
  r.date = "2024-05-01";
  r.time = "10:11:12";
  r.aircraft_type = "M300";
  r.debug = "dbg";
  r.file_name = "X_1.JPG";
  r.path = "/cam/X_1.JPG";
  r.directory = "/data/f1/X";
  r.photogroup_name = "下视";
  r.includes = true;
  r.filter = false;
  r.copy = true;
  return r;
}

// `select *` puts `id` first, and the second query places it between `flight_id` and `row_id`.
// Equal results show that neither position nor the additional column matters.
TEST_F(PosInfoTable, ReadsEveryColumnInAnyOrder) {
  insert(all_columns, full_values);
  const Result<FilterPos> in_order = read_first("select * from pos_info");
  ASSERT_TRUE(in_order.ok()) << in_order.error();
  EXPECT_EQ(*in_order, full_row());
  const Result<FilterPos> shuffled = read_first(
      "select copy,filter,includes,photogroup_name,directory,path,file_name,debug,aircraft_type,time,date,q,std_hgt,"
      "std_lon,std_lat,p_yaw,p_roll_cc,p_roll,p_pitch,p_rlt_alt,p_abs_alt,p_lon,p_lat,roll,pitch,yaw,x_yaw,x_roll,"
      "x_pitch,rlt_alt,abs_alt,lon,lat,group_name,camera,flight_id,id,row_id from pos_info");
  ASSERT_TRUE(shuffled.ok()) << shuffled.error();
  EXPECT_EQ(*shuffled, full_row());
}

// The value 2 shows that a flag is true for a nonzero integer, not just for 1. Columns not named
// in the insert are NULL.
TEST_F(PosInfoTable, NullsAndBooleans) {
  insert("includes,filter,copy", "2,0,2");
  const Result<FilterPos> flags = read_first("select * from pos_info");
  ASSERT_TRUE(flags.ok()) << flags.error();
  EXPECT_EQ(flags->includes, true);
  EXPECT_EQ(flags->filter, false);
  EXPECT_TRUE(flags->copy);
  EXPECT_EQ(flags->camera, 0u);
  EXPECT_EQ(flags->group_name, "");
  EXPECT_FALSE(flags->lat.has_value());
  EXPECT_FALSE(flags->row_id.has_value());
  EXPECT_FALSE(flags->q.has_value());

  // read_first takes the first row it gets, so the earlier one has to go.
  exec("DELETE FROM pos_info");
  // Naming one column with NULL is enough to get a row that is NULL in everything but `id`.
  insert("row_id", "NULL");
  const Result<FilterPos> empty = read_first("select * from pos_info");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->camera, 0u);
  EXPECT_EQ(empty->group_name, "");
  EXPECT_FALSE(empty->copy);
  EXPECT_FALSE(empty->includes.has_value());
}

TEST_F(PosInfoTable, FailuresNameTheColumn) {
  struct Case {
    std::string columns;
    std::string values;
    std::string failure;
  };
  // The cases rely on column affinity leaving these values alone: 1.5 cannot become an integer
  // without loss and stays REAL in `q`, 'north' is no number and stays TEXT in `lat`, and a BLOB
  // is not converted. The two camera values lie just outside the range 0 to 4294967295.
  const Case cases[] = {
      {"camera", "-1", "error occurred while decoding column \"camera\": integer -1 out of range for u32"},
      {"camera", "4294967296",
       "error occurred while decoding column \"camera\": integer 4294967296 out of range for u32"},
      {"q", "-1", "error occurred while decoding column \"q\": integer -1 out of range for u32"},
      {"q", "1.5",
       "error occurred while decoding column \"q\": mismatched types; SQL type REAL is not compatible with INTEGER"},
      {"lat", "'north'",
       "error occurred while decoding column \"lat\": mismatched types; SQL type TEXT is not compatible with REAL"},
      {"group_name", "X'00'",
       "error occurred while decoding column \"group_name\": mismatched types; SQL type BLOB is not compatible with TEXT"},
      // A BLOB in `row_id` fails before the bad `lat` is looked at.
      {"row_id,lat", "X'41','north'",
       "error occurred while decoding column \"row_id\": mismatched types; SQL type BLOB is not compatible with TEXT"},
      {"path", "CAST(X'FF41' AS TEXT)", "error occurred while decoding column \"path\": invalid utf-8 sequence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns + " = " + c.values);
    exec("DELETE FROM pos_info");
    insert(c.columns, c.values);
    const Result<FilterPos> row = read_first("select * from pos_info");
    ASSERT_FALSE(row.ok());
    EXPECT_EQ(row.error(), c.failure);
  }
}

TEST_F(PosInfoTable, MissingColumn) {
  insert(all_columns, full_values);
  std::string columns = all_columns;
  // The match starts at the comma before the name, while the length is counted with the comma
  // after it. Both strings have 16 characters, so "directory,photogroup_name,includes" becomes
  // "directory,includes".
  columns.erase(columns.find(",photogroup_name"), std::string("photogroup_name,").size());
  const Result<FilterPos> row = read_first("select " + columns + " from pos_info");
  ASSERT_FALSE(row.ok());
  EXPECT_EQ(row.error(), "no column found for name: photogroup_name");
}

}  // namespace
}  // namespace norva
