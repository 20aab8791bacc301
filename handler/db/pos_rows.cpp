/*
 * Moves photo rows between memory and pos_info: a batch goes in as one multi-row INSERT, the whole
 * table comes back in one read, a copied row gets its file name and flag, and whole flights are
 * deleted. The calls that take a pool refuse a null one, borrow one connection until they return,
 * and log their failures as well as returning them. update_copied_row works on the caller's
 * connection, without logging or a transaction of its own, so the caller decides what it is
 * grouped with.
 */
#include "handler/db/pos_rows.h"

#include <sqlite3.h>

#include <chrono>

#include "config/position_row/filter_pos_row.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::db {
namespace {

using logger::Level;
using logger::log_message;

// An absent value becomes NULL, while an empty string stays empty text. SQLITE_TRANSIENT makes
// SQLite copy the bytes, so the text need not outlive the call.
void bind_text(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
  if (text) {
    sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

void bind_real(sqlite3_stmt* statement, int index, const std::optional<double>& value) {
  if (value) {
    sqlite3_bind_double(statement, index, *value);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

// The column can hold three states: 1, 0, or NULL when the flag is absent.
void bind_flag(sqlite3_stmt* statement, int index, const std::optional<bool>& value) {
  if (value) {
    sqlite3_bind_int(statement, index, *value ? 1 : 0);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

// The 38 values of a row from placeholder `first` on, in column order.
void bind_row(sqlite3_stmt* s, int first, const FilterPos& row) {
  // The order must match the column list in insert_pos_rows_sql, since values are bound by number
  // alone: in the first row lat is 5, std_hgt 25, q 26, date 27 and unreadable 38.
  int i = first;
  bind_text(s, i++, row.row_id);
  bind_text(s, i++, row.flight_id);
  sqlite3_bind_int64(s, i++, row.camera);
  sqlite3_bind_text(s, i++, row.group_name.data(), static_cast<int>(row.group_name.size()), SQLITE_TRANSIENT);
  for (const auto* value : {&row.lat, &row.lon, &row.abs_alt, &row.rlt_alt, &row.x_pitch, &row.x_roll, &row.x_yaw,
                            &row.yaw, &row.pitch, &row.roll, &row.p_lat, &row.p_lon, &row.p_abs_alt, &row.p_rlt_alt,
                            &row.p_pitch, &row.p_roll, &row.p_roll_cc, &row.p_yaw, &row.std_lat, &row.std_lon,
                            &row.std_hgt}) {
    bind_real(s, i++, *value);
  }
  if (row.q) {
    sqlite3_bind_int64(s, i++, *row.q);
  } else {
    sqlite3_bind_null(s, i++);
  }
  for (const auto* text : {&row.date, &row.time, &row.aircraft_type, &row.debug, &row.file_name, &row.path,
                           &row.directory, &row.photogroup_name}) {
    bind_text(s, i++, *text);
  }
  bind_flag(s, i++, row.includes);
  bind_flag(s, i++, row.filter);
  sqlite3_bind_int(s, i++, row.copy ? 1 : 0);
  bind_text(s, i, row.unreadable);
}

constexpr int kRowValues = 38;

Result<void> run(SqliteConnection& connection, sqlite3_stmt* statement) {
  // SQLITE_DONE is the only success, so a statement run here must return no rows. The message is
  // read at once, before another call on the connection can replace it.
  if (sqlite3_step(statement) != SQLITE_DONE) return make_error(std::string(sqlite3_errmsg(connection.handle())));
  return {};
}

}  // namespace

// Builds one tuple of 38 placeholders per row, so 100 rows need 3800, and the number must stay
// within SQLite's limit on variables. The id is left out, so SQLite assigns it. With zero rows the
// text ends after VALUES and does not prepare.
std::string insert_pos_rows_sql(std::size_t rows) {
  std::string sql =
      "INSERT into pos_info (row_id,flight_id,camera,group_name,lat,lon,abs_alt,rlt_alt,x_pitch,x_roll,x_yaw,yaw,"
      "pitch,roll,p_lat,p_lon,p_abs_alt,p_rlt_alt,p_pitch,p_roll,p_roll_cc,p_yaw,std_lat,std_lon,std_hgt,q,date,time,"
      "aircraft_type,debug,file_name,path,directory,photogroup_name,includes,filter,copy,unreadable) VALUES ";
  std::string tuple = "(";
  for (int i = 0; i < kRowValues; ++i) tuple += i == 0 ? "?" : ", ?";
  tuple += ")";
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0) sql += ", ";
    sql += tuple;
  }
  return sql;
}

Result<void> insert_pos_rows(const std::shared_ptr<DbPool>& pool, const std::vector<FilterPos>& batch) {
  if (!pool) {
    log_message(Level::error, kNoDatabase);
    return make_error(kNoDatabase);
  }
  auto fail = [](const std::string& error) -> Result<void> {
    log_message(Level::error, "数据库INSERT失败,错误: " + error);
    return make_error("数据库INSERT失败,错误: " + error);
  };
  log_message(Level::warn, "数据库INSERT长度为: " + std::to_string(batch.size()));
  const auto start = std::chrono::steady_clock::now();
  auto lease = pool->acquire();
  if (!lease.ok()) return fail(lease.error());
  SqliteConnection& connection = *lease.value();
  // One transaction holds the whole batch, so either all its rows are stored or none.
  if (auto begun = connection.execute("BEGIN IMMEDIATE"); !begun.ok()) return fail(begun.error());
  auto inserted = [&]() -> Result<void> {
    auto statement = connection.prepare(insert_pos_rows_sql(batch.size()));
    if (!statement.ok()) return make_error(statement.error());
    for (std::size_t r = 0; r < batch.size(); ++r) {
      // Row 0 binds 1 to 38, row 1 binds 39 to 76, and row 2 starts at 77.
      bind_row(statement.value().get(), static_cast<int>(r) * kRowValues + 1, batch[r]);
    }
    return run(connection, statement.value().get());
  }();
  if (!inserted.ok()) {
    (void)connection.execute("ROLLBACK");
    return fail(inserted.error());
  }
  // A failed COMMIT can leave the transaction open, for example when the database is busy;
  // ROLLBACK ends it before the connection returns to the pool.
  if (auto committed = connection.execute("COMMIT"); !committed.ok()) {
    (void)connection.execute("ROLLBACK");
    return fail(committed.error());
  }
  log_message(Level::warn, "数据库INSERT成功,耗时: " +
                               logger::debug_duration(std::chrono::steady_clock::now() - start));
  return {};
}

Result<std::vector<FilterPos>> read_pos_rows(const std::shared_ptr<DbPool>& pool) {
  if (!pool) {
    log_message(Level::error, kNoDatabase);
    return make_error(kNoDatabase);
  }
  auto fail = [](const std::string& error) -> Result<std::vector<FilterPos>> {
    log_message(Level::error, "数据库查询失败,错误: " + error);
    return make_error("数据库查询失败,错误: " + error);
  };
  auto lease = pool->acquire();
  if (!lease.ok()) return fail(lease.error());
  SqliteConnection& connection = *lease.value();
  auto statement = connection.prepare("select * from pos_info");
  if (!statement.ok()) return fail(statement.error());
  std::vector<FilterPos> rows;
  for (;;) {
    const int step = sqlite3_step(statement.value().get());
    if (step == SQLITE_DONE) return rows;
    if (step != SQLITE_ROW) return fail(sqlite3_errmsg(connection.handle()));
    auto row = filter_pos_from_row(statement.value().get());
    // One row that does not convert fails the whole read, so the caller does not get a partial
    // list.
    if (!row.ok()) return fail(row.error());
    rows.push_back(std::move(row).value());
  }
}

// Row, flight and camera together select what is updated. A null row_id or flight_id matches
// nothing, as = NULL is never true in SQL, and changing zero rows still counts as success.
Result<void> update_copied_row(SqliteConnection& connection, const FilterPos& row) {
  auto statement = connection.prepare(
      "update pos_info set file_name = ?, copy = ? where row_id = ? and flight_id = ? and camera = ? ");
  if (!statement.ok()) return make_error(statement.error());
  sqlite3_stmt* s = statement.value().get();
  bind_text(s, 1, row.file_name);
  sqlite3_bind_int(s, 2, row.copy ? 1 : 0);
  bind_text(s, 3, row.row_id);
  bind_text(s, 4, row.flight_id);
  sqlite3_bind_int64(s, 5, row.camera);
  return run(connection, s);
}

Result<void> delete_copying_photos(const std::shared_ptr<DbPool>& pool, const std::vector<std::string>& ids) {
  if (!pool) {
    log_message(Level::error, kNoDatabase);
    return make_error(kNoDatabase);
  }
  std::optional<std::string> first_failure;
  auto fail = [&](const std::string& error) {
    log_message(Level::error, "数据库清理pos数据失败,错误: " + error);
    if (!first_failure) first_failure = "数据库清理pos数据失败,错误: " + error;
  };
  auto lease = pool->acquire();
  if (!lease.ok()) {
    fail(lease.error());
    return make_error(*first_failure);
  }
  SqliteConnection& connection = *lease.value();
  if (auto begun = connection.execute("BEGIN"); !begun.ok()) {
    fail(begun.error());
    return make_error(*first_failure);
  }
  auto statement = connection.prepare(" DELETE FROM pos_info WHERE flight_id = ? ");
  for (const std::string& id : ids) {
    // If the statement did not prepare, the failure is logged once per id and nothing is deleted.
    if (!statement.ok()) {
      fail(statement.error());
      continue;
    }
    sqlite3_stmt* s = statement.value().get();
    // A stepped statement must be reset before it can be bound again; on the first pass this has
    // no effect.
    sqlite3_reset(s);
    bind_text(s, 1, id);
    // A failed id does not stop the ones after it. The deletions that worked are still committed,
    // but the caller gets the first failure; later ones are only logged.
    if (auto deleted = run(connection, s); !deleted.ok()) fail(deleted.error());
  }
  if (auto committed = connection.execute("COMMIT"); !committed.ok()) {
    fail(committed.error());
    (void)connection.execute("ROLLBACK");
    return make_error(*first_failure);
  }
  log_message(Level::warn, "数据库清理pos数据完成");
  if (first_failure) return make_error(*first_failure);
  return {};
}

}  // namespace norva::handler::db
