/*
 * Wraps one SQLite handle so that it has a single owner, and turns SQLite's result codes into
 * Result values carrying its error text. Statements made by a connection point into it and must be
 * dropped before it closes.
 */
#include "handler/db/sqlite_connection.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace norva::handler::db {

Result<SqliteConnection> SqliteConnection::open(const std::filesystem::path& path, Mode mode,
                                                std::chrono::milliseconds busy_timeout) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the handle, so two threads must not use one
  // connection at the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::create) flags |= SQLITE_OPEN_CREATE;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails. Its message is copied before the
    // close that would invalidate it.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return make_error(std::move(text));
  }
  SqliteConnection connection(db);
  sqlite3_busy_timeout(db, static_cast<int>(busy_timeout.count()));
  if (auto wal = connection.execute("PRAGMA journal_mode=WAL;"); !wal) return make_error(wal.error());
  return connection;
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

// Closes the handle held so far. The source is left with null, which sqlite3_close accepts and
// ignores.
SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Result<void> SqliteConnection::execute(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return make_error(std::move(error));
  }
  return {};
}

Result<Statement> SqliteConnection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // Compiles only the first statement of the text; whatever follows it is ignored.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    return make_error(sqlite3_errmsg(db_));
  }
  return Statement(statement);
}

Result<long long> SqliteConnection::query_integer(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement.ok()) return make_error(statement.error());
  const int step = sqlite3_step(statement.value().get());
  // A NULL in that column reads as 0.
  if (step == SQLITE_ROW) return static_cast<long long>(sqlite3_column_int64(statement.value().get(), 0));
  if (step == SQLITE_DONE) return make_error("no row");
  return make_error(sqlite3_errmsg(db_));
}

}  // namespace norva::handler::db
