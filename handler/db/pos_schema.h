// The statements that create and rebuild table pos_info and its index index_pos.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace norva::handler::db {

struct PosColumn {
  std::string_view name;
  std::string_view type;
};

// The 39 columns of pos_info in table order.
extern const std::array<PosColumn, 39> kPosColumns;

// "CREATE TABLE IF NOT EXISTS pos_info (" + one column definition a line + ");"
const std::string& create_pos_table_sql();

// The index on (row_id, flight_id); the text begins with a line break.
const std::string& create_pos_index_sql();

// Copies pos_info through temp_table into a freshly created pos_info, keeping every row and id,
// then recreates the index: six statements joined by line breaks.
const std::string& rebuild_pos_table_sql();

// Puts the rows of a temp_table left by an interrupted rebuild back into pos_info (rows whose id is
// already there are kept as they are) and drops temp_table.
const std::string& recover_temp_table_sql();

}  // namespace norva::handler::db
