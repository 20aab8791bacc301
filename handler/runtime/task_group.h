// Tasks started on the blocking pool and awaited together: the handles a long job keeps of the
// tasks it started. Without a runtime (unit tests) each task runs at once on the caller's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "handler/runtime/task_runtime.h"

namespace norva::runtime {

class TaskGroup {
 public:
  explicit TaskGroup(std::shared_ptr<TaskRuntime> runtime) : runtime_(std::move(runtime)) {}
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  ~TaskGroup() { wait(); }

  void start(std::function<void()> work) {
    if (!runtime_) {
      work();
      return;
    }
    {
      std::lock_guard lock(count_->mutex);
      ++count_->open;
    }
    runtime_->post_blocking([count = count_, work = std::move(work)] {
      work();
      std::lock_guard lock(count->mutex);
      if (--count->open == 0) count->ended.notify_all();
    });
  }

  // Returns once every task started so far has ended.
  void wait() {
    std::unique_lock lock(count_->mutex);
    count_->ended.wait(lock, [&] { return count_->open == 0; });
  }

  // Waits at most `limit`; true when every task has ended.
  bool wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(count_->mutex);
    return count_->ended.wait_for(lock, limit, [&] { return count_->open == 0; });
  }

 private:
  struct Count {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t open = 0;
  };
  std::shared_ptr<TaskRuntime> runtime_;
  std::shared_ptr<Count> count_ = std::make_shared<Count>();
};

}  // namespace norva::runtime
