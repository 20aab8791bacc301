// The statements the flight copy runs on pos_info: a copied photo's row update and the deletion of
// the rows of finished or dropped flights.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/result.h"
#include "handler/db/db_pool.h"

namespace norva::handler::db {

// Sets file_name and copy of the photo's rows (row_id, flight_id); the connection's open transaction
// (if any) holds the change. A failure is the database's text.
Result<void> update_copied_row(SqliteConnection& connection, const std::optional<std::string>& file_name, bool copy,
                               const std::optional<std::string>& row_id, const std::optional<std::string>& flight_id);

// Deletes the rows of each flight id in one transaction. Without a database logs "数据库连接失败"
// and deletes nothing; a failed id is logged and the others go on.
void delete_copying_photos(const std::shared_ptr<DbPool>& pool, const std::vector<std::string>& ids);

}  // namespace norva::handler::db
