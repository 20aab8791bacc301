// Reading a `pos_info` result row into a FilterPos, by column name.
#pragma once

#include <sqlite3.h>

#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva {

// Builds a row from the current result row of `statement` (after sqlite3_step gave SQLITE_ROW).
// Columns are found by name, in any order, further columns (the table's `id`) ignored. A NULL
// reads as absent (or 0, the empty text, false for `camera`, `group_name`, `copy`). A failure
// names the column: no such column, a stored value of another storage class, an integer out of
// the 32-bit unsigned range, a text that is not UTF-8.
Result<FilterPos> filter_pos_from_row(sqlite3_stmt* statement);

}  // namespace norva
