/*
 * Brings the position database into its current shape at start-up and keeps the pool that the
 * process shares. A missing file is created and given its schema. An existing one is rebuilt: a
 * leftover copy is merged, a missing table made and missing columns added before the table is
 * rewritten. Opening a pool does not store it; that takes a call to set_db_pool, after which
 * db_pool hands it out.
 */
#include "handler/db/pos_database.h"

#include <atomic>
#include <mutex>
#include <system_error>

#include "handler/db/pos_schema.h"
#include "handler/logger/logger.h"

namespace norva::handler::db {
namespace {

using logger::Level;
using logger::log_message;

Result<void> create_schema(SqliteConnection& connection) {
  if (auto table = connection.execute(create_pos_table_sql()); !table) return table;
  return connection.execute(create_pos_index_sql());
}

// A table written by an earlier version gets the columns added since, empty for its rows, so that
// the rebuild can copy every column.
Result<void> add_missing_columns(SqliteConnection& connection, std::string_view table) {
  // Names go into the SQL as text, because SQLite cannot bind identifiers. The table must exist:
  // for an absent one the count is 0 and the ALTER TABLE fails.
  for (const PosColumn& column : kPosColumns) {
    auto there = connection.query_integer("SELECT count(*) FROM pragma_table_info('" + std::string(table) +
                                          "') WHERE name = '" + std::string(column.name) + "';");
    if (!there) return make_error(there.error());
    if (*there > 0) continue;
    const std::string add = "ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(column.name) + " " +
                            std::string(column.type) + ";";
    if (auto added = connection.execute(add); !added) return added;
  }
  return {};
}

Result<void> rebuild(SqliteConnection& connection) {
  // IMMEDIATE takes the write lock now, so no other writer can change the tables between the
  // checks below and the rewrite.
  if (auto begin = connection.execute("BEGIN IMMEDIATE;"); !begin) return begin;
  // A failure at any step in here, COMMIT included, leads to the one ROLLBACK below, so that the
  // connection does not return to the pool inside a transaction.
  auto work = [&]() -> Result<void> {
    auto left_over = connection.query_integer(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'temp_table';");
    if (!left_over) return make_error(left_over.error());
    // The leftover must be gone before the rewrite, whose batch creates a temp_table of its own
    // and would fail on an existing one.
    if (*left_over > 0) {
      if (auto widened = add_missing_columns(connection, "temp_table"); !widened) return widened;
      if (auto recovered = connection.execute(recover_temp_table_sql()); !recovered) return recovered;
      log_message(Level::warn, "pos_info上次重建未完成,已从temp_table恢复数据");
    }
    // A file whose table never came (a first start killed between creating the file and the
    // table, or an empty file) gets it now, so that imports have somewhere to store their rows.
    auto tables = connection.query_integer(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'pos_info';");
    if (!tables) return make_error(tables.error());
    if (*tables == 0) {
      if (auto created = create_schema(connection); !created) return created;
      log_message(Level::warn, "数据库缺少pos_info表,已重新创建");
    }
    if (auto widened = add_missing_columns(connection, "pos_info"); !widened) return widened;
    if (auto batch = connection.execute(rebuild_pos_table_sql()); !batch) return batch;
    return connection.execute("COMMIT;");
  };
  auto outcome = work();
  if (!outcome) (void)connection.execute("ROLLBACK;");
  return outcome;
}

std::mutex pool_mutex;
std::shared_ptr<DbPool> pool_instance;

}  // namespace

Result<std::shared_ptr<DbPool>> open_pos_database(const std::filesystem::path& data_dir,
                                                  const PoolSettings& settings) {
  const auto path = data_dir / "norva.db";
  std::error_code error;
  // Only a path reported as absent counts as new. A dangling link, or a path that cannot be
  // examined, is treated as existing, so nothing is created there.
  const bool exists = std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
  if (!exists) {
    auto created = SqliteConnection::open(path, SqliteConnection::Mode::create, settings.busy_timeout);
    if (!created) {
      log_message(Level::error, "创建数据库失败,报错信息" + created.error());
      return make_error(created.error());
    }
  }
  // The lease ends with this lambda, so the connection is idle again when the caller gets the
  // pool.
  auto opened = [&]() -> Result<std::shared_ptr<DbPool>> {
    auto pool = DbPool::open(path, settings);
    if (!pool) return make_error(pool.error());
    auto lease = (*pool)->acquire();
    if (!lease) return make_error(lease.error());
    auto prepared = exists ? rebuild(**lease) : create_schema(**lease);
    if (!prepared) return make_error(prepared.error());
    return pool;
  }();
  if (!opened) log_message(Level::error, "打开数据库失败,报错信息" + opened.error() + ",路径:" + path.string());
  return opened;
}

std::shared_ptr<DbPool> db_pool() {
  std::lock_guard lock(pool_mutex);
  return pool_instance;
}

bool set_db_pool(std::shared_ptr<DbPool> pool) {
  std::lock_guard lock(pool_mutex);
  // The first pool stays for the life of the process; a later one is refused, not swapped in.
  if (pool_instance) return false;
  pool_instance = std::move(pool);
  return true;
}

}  // namespace norva::handler::db
