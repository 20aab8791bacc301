// A pool of SQLite connections to one database file, shared by every task that works on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "config/result.h"
#include "handler/db/sqlite_connection.h"

namespace norva::handler::db {

struct PoolSettings {
  std::size_t max_connections = 10;
  std::chrono::milliseconds acquire_timeout{30'000};
  std::chrono::milliseconds idle_timeout{600'000};
  std::chrono::milliseconds max_lifetime{1'800'000};
  std::chrono::milliseconds busy_timeout{30'000};
};

// One open connection of the pool with its age.
struct PooledConnection {
  SqliteConnection connection;
  std::chrono::steady_clock::time_point created;
  std::chrono::steady_clock::time_point returned;
};

class DbPool : public std::enable_shared_from_this<DbPool> {
 public:
  // Opens the pool on an existing database file; one connection is opened at once to prove the file.
  static Result<std::shared_ptr<DbPool>> open(std::filesystem::path path, PoolSettings settings = {});

  // A connection on loan; it goes back to the pool when the lease ends.
  class Lease {
   public:
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept = default;
    ~Lease();
    SqliteConnection& operator*() { return entry_->connection; }
    SqliteConnection* operator->() { return &entry_->connection; }

   private:
    friend class DbPool;
    using Entry = PooledConnection;
    Lease(std::shared_ptr<DbPool> pool, std::unique_ptr<Entry> entry);
    std::shared_ptr<DbPool> pool_;
    std::unique_ptr<Entry> entry_;
  };

  // Hands out a tested connection; waiters are served in arrival order. Fails after the acquire
  // time-out ("pool timed out while waiting for an open connection") or when a connection cannot be opened.
  Result<Lease> acquire();

  const std::filesystem::path& path() const { return path_; }

  // Connections open at the moment (lent and idle), for tests.
  std::size_t open_connections() const;

 private:
  using Clock = std::chrono::steady_clock;
  DbPool(std::filesystem::path path, PoolSettings settings) : path_(std::move(path)), settings_(settings) {}
  void give_back(std::unique_ptr<PooledConnection> entry);
  void drop_stale_locked(Clock::time_point now);

  std::filesystem::path path_;
  PoolSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<PooledConnection>> idle_;
  std::size_t open_ = 0;
  std::deque<std::uint64_t> waiting_;
  std::uint64_t next_ticket_ = 0;
};

}  // namespace norva::handler::db
