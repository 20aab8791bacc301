#include "handler/db/pos_rows.h"

#include <sqlite3.h>

#include "handler/logger/logger.h"

namespace norva::handler::db {
namespace {

using logger::Level;
using logger::log_message;

void bind_text(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
  if (text) {
    sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

Result<void> run(SqliteConnection& connection, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) return make_error(std::string(sqlite3_errmsg(connection.handle())));
  return {};
}

}  // namespace

Result<void> update_copied_row(SqliteConnection& connection, const std::optional<std::string>& file_name, bool copy,
                               const std::optional<std::string>& row_id, const std::optional<std::string>& flight_id) {
  auto statement =
      connection.prepare("update pos_info set file_name = ?, copy = ? where row_id = ? and flight_id = ? ");
  if (!statement.ok()) return make_error(statement.error());
  sqlite3_stmt* s = statement.value().get();
  bind_text(s, 1, file_name);
  sqlite3_bind_int(s, 2, copy ? 1 : 0);
  bind_text(s, 3, row_id);
  bind_text(s, 4, flight_id);
  return run(connection, s);
}

void delete_copying_photos(const std::shared_ptr<DbPool>& pool, const std::vector<std::string>& ids) {
  if (!pool) {
    log_message(Level::error, "数据库连接失败");
    return;
  }
  auto lease = pool->acquire();
  if (!lease.ok()) {
    log_message(Level::error, "数据库清理pos数据失败,错误: " + lease.error());
    return;
  }
  SqliteConnection& connection = *lease.value();
  if (auto begun = connection.execute("BEGIN"); !begun.ok()) {
    log_message(Level::error, "数据库清理pos数据失败,错误: " + begun.error());
    return;
  }
  auto statement = connection.prepare(" DELETE FROM pos_info WHERE flight_id = ? ");
  for (const std::string& id : ids) {
    if (!statement.ok()) {
      log_message(Level::error, "数据库清理pos数据失败,错误: " + statement.error());
      continue;
    }
    sqlite3_stmt* s = statement.value().get();
    sqlite3_reset(s);
    bind_text(s, 1, id);
    if (auto deleted = run(connection, s); !deleted.ok()) {
      log_message(Level::error, "数据库清理pos数据失败,错误: " + deleted.error());
    }
  }
  if (auto committed = connection.execute("COMMIT"); !committed.ok()) {
    log_message(Level::error, "数据库清理pos数据失败,错误: " + committed.error());
    (void)connection.execute("ROLLBACK");
    return;
  }
  log_message(Level::warn, "数据库清理pos数据完成");
}

}  // namespace norva::handler::db
