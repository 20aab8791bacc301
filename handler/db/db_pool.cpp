/*
 * Lends database connections to concurrent callers, who queue by ticket and give back what they
 * borrowed when their lease ends. The mutex guards the idle list, the queue and open_, which
 * counts lent, idle and still-opening connections. It is released while SQLite opens or tests a
 * connection, so slow file work does not hold up the others. A lease holds a shared pointer to the
 * pool, so the pool outlives its leases.
 */
#include "handler/db/db_pool.h"

#include <algorithm>
#include <utility>

namespace norva::handler::db {

Result<std::shared_ptr<DbPool>> DbPool::open(std::filesystem::path path, PoolSettings settings) {
  std::shared_ptr<DbPool> pool(new DbPool(std::move(path), settings));
  auto first = SqliteConnection::open(pool->path_, SqliteConnection::Mode::open_existing, settings.busy_timeout);
  if (!first) return make_error(first.error());
  const auto now = Clock::now();
  pool->idle_.push_back(std::make_unique<Lease::Entry>(Lease::Entry{std::move(*first), now, now}));
  pool->open_ = 1;
  return pool;
}

DbPool::Lease::Lease(std::shared_ptr<DbPool> pool, std::unique_ptr<Entry> entry)
    : pool_(std::move(pool)), entry_(std::move(entry)) {}

DbPool::Lease::~Lease() {
  // A moved-from lease holds null pointers and gives nothing back, so a connection returns only
  // once.
  if (pool_ && entry_) pool_->give_back(std::move(entry_));
}

void DbPool::drop_stale_locked(Clock::time_point now) {
  const auto before = idle_.size();
  std::erase_if(idle_, [&](const std::unique_ptr<Lease::Entry>& entry) {
    return now - entry->returned >= settings_.idle_timeout || now - entry->created >= settings_.max_lifetime;
  });
  open_ -= before - idle_.size();
}

Result<DbPool::Lease> DbPool::acquire() {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  waiting_.push_back(ticket);
  const auto deadline = Clock::now() + settings_.acquire_timeout;
  // Only the front ticket may proceed, so everyone is woken: notify_one could pick a waiter that
  // is not next and would just sleep again.
  auto leave_queue = [&] {
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
    changed_.notify_all();
  };
  for (;;) {
    drop_stale_locked(Clock::now());
    const bool my_turn = waiting_.front() == ticket;
    if (my_turn && !idle_.empty()) {
      auto entry = std::move(idle_.back());
      idle_.pop_back();
      leave_queue();
      lock.unlock();
      // Tested before it is handed out; a broken connection is replaced.
      if (entry->connection.execute("SELECT 1;")) return Lease(shared_from_this(), std::move(entry));
      lock.lock();
      --open_;
      // The broken connection no longer counts, and the caller takes its place at the front again
      // instead of queueing anew.
      waiting_.push_front(ticket);
      continue;
    }
    if (my_turn && open_ < settings_.max_connections) {
      // Counted before the lock is released, so that callers arriving meanwhile cannot open past
      // the limit; a failed open takes it back.
      ++open_;
      leave_queue();
      lock.unlock();
      auto connection = SqliteConnection::open(path_, SqliteConnection::Mode::open_existing, settings_.busy_timeout);
      if (!connection) {
        lock.lock();
        --open_;
        changed_.notify_all();
        return make_error(connection.error());
      }
      const auto now = Clock::now();
      return Lease(shared_from_this(), std::make_unique<Lease::Entry>(Lease::Entry{std::move(*connection), now, now}));
    }
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && Clock::now() >= deadline) {
      leave_queue();
      return make_error("pool timed out while waiting for an open connection");
    }
  }
}

void DbPool::give_back(std::unique_ptr<Lease::Entry> entry) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  // A connection past its lifetime is closed instead of going idle, and its slot is free for a
  // waiter.
  if (now - entry->created >= settings_.max_lifetime) {
    --open_;
  } else {
    entry->returned = now;
    idle_.push_back(std::move(entry));
  }
  changed_.notify_all();
}

std::size_t DbPool::open_connections() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace norva::handler::db
