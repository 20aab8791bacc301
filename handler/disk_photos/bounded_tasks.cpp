#include "handler/disk_photos/bounded_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace norva::handler::disk_photos {

std::vector<std::optional<std::string>> run_bounded(std::vector<std::function<void()>> tasks, std::size_t limit) {
  std::vector<std::optional<std::string>> failures(tasks.size());
  if (tasks.empty()) return failures;
  std::atomic<std::size_t> next{0};
  // Each worker takes the next task not yet taken until none is left. Threads of our own rather
  // than a shared pool: a pool that stops drops queued work, and the caller waits for every task.
  auto work = [&] {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      try {
        tasks[i]();
      } catch (const std::exception& error) {
        failures[i] = error.what();
      } catch (...) {
        failures[i] = "unknown failure";
      }
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t w = 1; w < std::clamp<std::size_t>(limit, 1, tasks.size()); ++w) workers.emplace_back(work);
  work();
  return failures;
}

}  // namespace norva::handler::disk_photos
