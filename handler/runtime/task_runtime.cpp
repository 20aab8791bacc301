#include "handler/runtime/task_runtime.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace norva::runtime {
namespace {

std::size_t task_worker_count(std::size_t wanted) {
  if (wanted > 0) return wanted;
  return std::max<std::size_t>(4, std::thread::hardware_concurrency());
}

}  // namespace

struct TaskRuntime::Pools {
  explicit Pools(RuntimeSizes sizes)
      : tasks(task_worker_count(sizes.task_workers)),
        blocking(std::max<std::size_t>(1, sizes.blocking_workers)),
        walk_limit(std::max<std::size_t>(1, sizes.folder_walks)) {}

  // Runs queued walks one after another until none is left (or the pools stop).
  void run_walks() {
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(walk_mutex);
        if (walks.empty() || stopped) {
          walks.clear();
          --walkers;
          return;
        }
        work = std::move(walks.front());
        walks.pop_front();
      }
      work();
    }
  }

  boost::asio::thread_pool tasks;
  boost::asio::thread_pool blocking;
  const std::size_t walk_limit;
  std::mutex walk_mutex;
  std::deque<std::function<void()>> walks;
  std::size_t walkers = 0;  // threads of the blocking pool taking walks
  bool stopped = false;
};

TaskRuntime::TaskRuntime(RuntimeSizes sizes) : pools_(std::make_unique<Pools>(sizes)) {}

TaskRuntime::~TaskRuntime() { stop(); }

void TaskRuntime::post(std::function<void()> work) { boost::asio::post(pools_->tasks, std::move(work)); }

void TaskRuntime::post_blocking(std::function<void()> work) { boost::asio::post(pools_->blocking, std::move(work)); }

void TaskRuntime::post_folder_walk(std::function<void()> work) {
  {
    std::lock_guard lock(pools_->walk_mutex);
    if (pools_->stopped) return;
    pools_->walks.push_back(std::move(work));
    if (pools_->walkers == pools_->walk_limit) return;
    ++pools_->walkers;
  }
  boost::asio::post(pools_->blocking, [pools = pools_.get()] { pools->run_walks(); });
}

void TaskRuntime::post_after(std::size_t delay_ms, std::function<void()> work) {
  auto timer = std::make_shared<boost::asio::steady_timer>(pools_->tasks, std::chrono::milliseconds(delay_ms));
  timer->async_wait([timer, work = std::move(work)](const boost::system::error_code& error) {
    if (!error) work();
  });
}

void TaskRuntime::stop() {
  {
    std::lock_guard lock(pools_->walk_mutex);
    pools_->stopped = true;
  }
  pools_->tasks.stop();
  pools_->blocking.stop();
  pools_->tasks.join();
  pools_->blocking.join();
}

}  // namespace norva::runtime
