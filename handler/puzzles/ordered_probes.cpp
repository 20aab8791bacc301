/*
 * Threads claim indexes through taken_, probe without the lock and put each result in the slot of
 * its index. next() waits for the slot at consumed_ alone, so list order holds whatever order the
 * probes finish in. One mutex guards the counters, slots and stop flag, and one condition variable
 * wakes both sides.
 */
#include "handler/puzzles/ordered_probes.h"

#include <algorithm>

namespace norva::handler::puzzles {

OrderedProbes::OrderedProbes(std::vector<std::string> photos, Probe probe, std::size_t threads, std::size_t window)
    : photos_(std::move(photos)), probe_(std::move(probe)), window_(std::max<std::size_t>(1, window)),
      results_(photos_.size()) {
  const std::size_t count = std::min(std::max<std::size_t>(1, threads), std::max<std::size_t>(1, photos_.size()));
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

OrderedProbes::~OrderedProbes() {
  stop();
  // Clearing joins the threads while the members they use still exist.
  threads_.clear();
}

void OrderedProbes::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // With a window of 6 and nothing consumed, indexes 0 to 5 may start and index 6 waits until
    // consumed_ is 1.
    changed_.wait(lock, [&] { return stopped_ || taken_ >= photos_.size() || taken_ < consumed_ + window_; });
    if (stopped_ || taken_ >= photos_.size()) return;
    const std::size_t i = taken_++;
    lock.unlock();
    auto frame = probe_(photos_[i]);
    lock.lock();
    results_[i].emplace(std::move(frame));
    changed_.notify_all();
  }
}

std::optional<OrderedProbes::Item> OrderedProbes::next() {
  std::unique_lock lock(mutex_);
  if (consumed_ >= photos_.size()) return std::nullopt;
  changed_.wait(lock, [&] { return stopped_ || results_[consumed_].has_value(); });
  if (stopped_) return std::nullopt;
  const std::size_t i = consumed_++;
  Item item{photos_[i], std::move(*results_[i])};
  results_[i].reset();
  changed_.notify_all();
  return item;
}

void OrderedProbes::stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace norva::handler::puzzles
