/*
 * Checks the pool against real SQLite files in a temporary directory: its limit, waiting, reuse,
 * retirement and WAL mode. The fixture creates the database before each test, because the pool
 * opens only files that exist, and removes the directory afterwards.
 */
#include "handler/db/db_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace norva::handler::db {
namespace {

class DbPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("norva_db_pool_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = dir_ / "pool.db";
    ASSERT_TRUE(SqliteConnection::open(path_, SqliteConnection::Mode::create, std::chrono::milliseconds(100)).ok());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::filesystem::path path_;
};

TEST_F(DbPoolTest, OpeningAMissingFileFails) {
  EXPECT_FALSE(DbPool::open(dir_ / "missing.db").ok());
}

TEST_F(DbPoolTest, LendsAtMostTheLimitThenTimesOut) {
  PoolSettings settings;
  settings.max_connections = 3;
  settings.acquire_timeout = std::chrono::milliseconds(50);
  auto pool = DbPool::open(path_, settings).value();
  std::vector<DbPool::Lease> leases;
  // The first lease takes the connection that open() made and the next two open their own. All
  // stay on loan, so the fourth request waits its 50 ms and fails.
  for (int i = 0; i < 3; ++i) leases.push_back(pool->acquire().value());
  auto refused = pool->acquire();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "pool timed out while waiting for an open connection");
  EXPECT_EQ(pool->open_connections(), 3u);
}

TEST_F(DbPoolTest, AWaiterIsServedWhenALeaseEnds) {
  PoolSettings settings;
  settings.max_connections = 1;
  settings.acquire_timeout = std::chrono::milliseconds(5000);
  auto pool = DbPool::open(path_, settings).value();
  std::optional<DbPool::Lease> held = pool->acquire().value();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ending the lease on this thread lets the main thread's acquire take the one connection, long
    // before its 5 s run out.
    held.reset();
  });
  EXPECT_TRUE(pool->acquire().ok());
  releaser.join();
  EXPECT_EQ(pool->open_connections(), 1u);
}

TEST_F(DbPoolTest, ConnectionsAreReusedAndRetiredAfterTheirLifetime) {
  auto pool = DbPool::open(path_).value();
  { auto lease = pool->acquire().value(); ASSERT_TRUE(lease->execute("CREATE TABLE t (x);").ok()); }
  { auto lease = pool->acquire().value(); EXPECT_EQ(pool->open_connections(), 1u); }

  PoolSettings short_lived;
  // With a lifetime of 0 a connection is too old at once: acquire drops the one from open() and
  // opens another, which is closed on return, leaving 0.
  short_lived.max_lifetime = std::chrono::milliseconds(0);
  auto retiring = DbPool::open(path_, short_lived).value();
  { auto lease = retiring->acquire().value(); }
  EXPECT_EQ(retiring->open_connections(), 0u);
}

TEST_F(DbPoolTest, ConnectionsUseWal) {
  auto pool = DbPool::open(path_).value();
  auto lease = pool->acquire().value();
  EXPECT_TRUE(lease->execute("CREATE TABLE w (x); INSERT INTO w VALUES (1);").ok());
  // Checked while the lease is held, since SQLite removes the -wal file when the last connection
  // closes.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "pool.db-wal"));
}

}  // namespace
}  // namespace norva::handler::db
