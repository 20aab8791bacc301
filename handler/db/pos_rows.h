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

// Stores one batch (at most kInsertBatchRows rows) in one transaction. Without a database logs
// "数据库连接失败"; a failure is logged ("数据库INSERT失败,错误: " + text) and nothing of the batch stays.
void insert_pos_rows(const std::shared_ptr<DbPool>& pool, const std::vector<FilterPos>& batch);

// Every row of pos_info in table order; empty (and logged) without a database or when the query fails.
std::vector<FilterPos> read_pos_rows(const std::shared_ptr<DbPool>& pool);

// Sets file_name and copy of the photo's rows (row_id, flight_id); the connection's open transaction
// (if any) holds the change. A failure is the database's text.
Result<void> update_copied_row(SqliteConnection& connection, const std::optional<std::string>& file_name, bool copy,
                               const std::optional<std::string>& row_id, const std::optional<std::string>& flight_id);

// Deletes the rows of each flight id in one transaction. Without a database logs "数据库连接失败"
// and deletes nothing; a failed id is logged and the others go on.
void delete_copying_photos(const std::shared_ptr<DbPool>& pool, const std::vector<std::string>& ids);

}  // namespace norva::handler::db
