// The statements the flight copy runs on pos_info: storing a batch of photo rows, reading every
// row, a copied photo's row update and the deletion of the rows of finished or dropped flights.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "handler/db/db_pool.h"

namespace norva::handler::db {

// Rows stored by one INSERT: 100 rows of 37 values each.
inline constexpr std::size_t kInsertBatchRows = 100;

// The INSERT of `rows` rows: the column list, then one "(?, …)" tuple of 37 placeholders a row.
std::string insert_pos_rows_sql(std::size_t rows);

// The text of every operation below when there is no database.
inline constexpr const char* kNoDatabase = "数据库连接失败";

// Stores one batch (at most kInsertBatchRows rows) in one transaction. Without a database logs
// "数据库连接失败"; a failure is logged ("数据库INSERT失败,错误: " + text) and nothing of the batch
// stays. The failure is the logged text.
Result<void> insert_pos_rows(const std::shared_ptr<DbPool>& pool, const std::vector<FilterPos>& batch);

// Every row of pos_info in table order. Without a database, or when the query fails, the failure
// is logged and answered ("数据库连接失败", "数据库查询失败,错误: " + text).
Result<std::vector<FilterPos>> read_pos_rows(const std::shared_ptr<DbPool>& pool);

// Sets file_name and copy of one photo's row: the row of that POS Id (row_id) and lens (camera) in
// that flight (flight_id), since a camera may give every lens photo of a shot the same Id. The
// connection's open transaction (if any) holds the change. A failure is the database's text.
Result<void> update_copied_row(SqliteConnection& connection, const FilterPos& row);

// Deletes the rows of each flight id in one transaction. Without a database logs "数据库连接失败"
// and deletes nothing; a failed id is logged and the others go on. Answers the first failure.
Result<void> delete_copying_photos(const std::shared_ptr<DbPool>& pool, const std::vector<std::string>& ids);

}  // namespace norva::handler::db
