// The local position database norva.db: opened once at start-up into the process-wide pool DB_POOL.
#pragma once

#include <filesystem>
#include <memory>

#include "config/result.h"
#include "handler/db/db_pool.h"

namespace norva::handler::db {

// Opens <data_dir>/norva.db. A missing file is created with pos_info and index_pos; an existing one
// has pos_info rebuilt in one transaction, every row keeping its id; a temp_table left by an earlier
// interrupted rebuild is merged back first, and a file without pos_info gets the table and index.
// A failure changes nothing in the file and is logged: "创建数据库失败,报错信息" + error when the
// file cannot be created, "打开数据库失败,报错信息" + error + ",路径:" + path otherwise.
Result<std::shared_ptr<DbPool>> open_pos_database(const std::filesystem::path& data_dir,
                                                  const PoolSettings& settings = {});

// DB_POOL: empty until start-up has opened the database, and for the whole run when that failed.
std::shared_ptr<DbPool> db_pool();

// Stores DB_POOL; false (and nothing changed) when it was already set.
bool set_db_pool(std::shared_ptr<DbPool> pool);

}  // namespace norva::handler::db
