/*
 * Builds the SQL texts that create, index, rebuild and recover pos_info. The CREATE statement and
 * both copy statements take their columns from one array, so a column added there reaches all of
 * them together. Each text is put together on the first call, kept in a function-local static and
 * handed out by reference; running it is up to the caller.
 */
#include "handler/db/pos_schema.h"

namespace norva::handler::db {

// The array size must change along with the list. SQLite numbers id itself, which leaves 38
// columns for an INSERT to fill.
const std::array<PosColumn, 39> kPosColumns = {{
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"row_id", "TEXT"},
    {"flight_id", "TEXT"},
    {"camera", "INTEGER"},
    {"group_name", "TEXT"},
    {"lat", "REAL"},
    {"lon", "REAL"},
    {"abs_alt", "REAL"},
    {"rlt_alt", "REAL"},
    {"x_pitch", "REAL"},
    {"x_roll", "REAL"},
    {"x_yaw", "REAL"},
    {"yaw", "REAL"},
    {"pitch", "REAL"},
    {"roll", "REAL"},
    {"p_lat", "REAL"},
    {"p_lon", "REAL"},
    {"p_abs_alt", "REAL"},
    {"p_rlt_alt", "REAL"},
    {"p_pitch", "REAL"},
    {"p_roll", "REAL"},
    {"p_roll_cc", "REAL"},
    {"p_yaw", "REAL"},
    {"std_lat", "REAL"},
    {"std_lon", "REAL"},
    {"std_hgt", "REAL"},
    {"q", "INTEGER"},
    {"date", "TEXT"},
    {"time", "TEXT"},
    {"aircraft_type", "TEXT"},
    {"debug", "TEXT"},
    {"file_name", "TEXT"},
    {"path", "TEXT"},
    {"directory", "TEXT"},
    {"photogroup_name", "TEXT"},
    {"includes", "BOOLEAN"},
    {"filter", "BOOLEAN"},
    {"copy", "BOOLEAN"},
    {"unreadable", "TEXT"},
}};

namespace {

// Includes id, so a copy from table to table keeps the ids. Naming the columns on both sides pairs
// values by name, not by position.
std::string column_names() {
  std::string names;
  for (const auto& column : kPosColumns) {
    if (!names.empty()) names += ",";
    names += column.name;
  }
  return names;
}

}  // namespace

const std::string& create_pos_table_sql() {
  static const std::string text = [] {
    std::string sql = "CREATE TABLE IF NOT EXISTS pos_info (\n";
    for (std::size_t i = 0; i < kPosColumns.size(); ++i) {
      sql += "    ";
      sql += kPosColumns[i].name;
      sql += " ";
      sql += kPosColumns[i].type;
      // Columns 0 to 37 end in a comma; the last must not.
      sql += i + 1 < kPosColumns.size() ? ",\n" : "\n";
    }
    return sql + ");";
  }();
  return text;
}

const std::string& create_pos_index_sql() {
  static const std::string text = "\nCREATE INDEX IF NOT EXISTS index_pos ON pos_info (\n    row_id,\n    flight_id\n);";
  return text;
}

// Dropping the table drops its index too, hence the index statement at the end. A temp_table that
// already exists makes the first statement fail, before pos_info is touched.
const std::string& rebuild_pos_table_sql() {
  static const std::string text = "CREATE TABLE temp_table AS SELECT *FROM pos_info; DROP TABLE pos_info;\n" +
                                  create_pos_table_sql() + "\nINSERT INTO pos_info (" + column_names() +
                                  ") SELECT " + column_names() + " FROM temp_table;\nDROP TABLE temp_table;\n" +
                                  create_pos_index_sql();
  return text;
}

// Needs an existing temp_table. With ids 1 to 3 there and id 1 already in pos_info, rows 2 and 3
// are added.
const std::string& recover_temp_table_sql() {
  static const std::string text = create_pos_table_sql() + "\nINSERT OR IGNORE INTO pos_info (" + column_names() +
                                  ") SELECT " + column_names() + " FROM temp_table;\nDROP TABLE temp_table;";
  return text;
}

}  // namespace norva::handler::db
