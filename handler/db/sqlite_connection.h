// A SQLite connection held in scope: opened with WAL and a busy time-out, closed by the destructor.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "config/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norva::handler::db {

// A prepared statement, finalized when dropped.
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class SqliteConnection {
 public:
  enum class Mode { open_existing, create };

  // Opens the database at `path` (Mode::create also creates a missing file), switches it to WAL and
  // sets the busy time-out.
  static Result<SqliteConnection> open(const std::filesystem::path& path, Mode mode,
                                       std::chrono::milliseconds busy_timeout);

  SqliteConnection(SqliteConnection&& other) noexcept;
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  // Runs one text of one or more statements in order; stops at the first failure and answers its text.
  Result<void> execute(std::string_view sql);

  // Prepares one statement; the failure is SQLite's text.
  Result<Statement> prepare(std::string_view sql);

  // Runs a query whose first column of the first row is an integer (for instance a count).
  Result<long long> query_integer(std::string_view sql);

  sqlite3* handle() const { return db_; }

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace norva::handler::db
