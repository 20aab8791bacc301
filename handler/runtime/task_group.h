// Tasks started on the blocking pool and awaited together: the handles a long job keeps of the
// tasks it started. A task that no pool thread has taken yet when wait() is called runs on the
// waiting thread instead, so that a wait never depends on a pool that is stopping (the program
// ending while an import finishes). Without a runtime (unit tests) each task runs at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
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
      std::lock_guard lock(state_->mutex);
      state_->queue.push_back(std::move(work));
      ++state_->open;
    }
    runtime_->post_blocking([state = state_] { run_next(*state); });
  }

  // Returns once every task started so far has ended; runs those not taken yet itself.
  void wait() {
    while (run_next(*state_)) {
    }
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [&] { return state_->open == 0; });
  }

  // Waits at most `limit` (running no task itself); true when every task has ended.
  bool wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, limit, [&] { return state_->open == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<std::function<void()>> queue;
    std::size_t open = 0;
  };

  // Runs the oldest task not taken yet; false when there was none.
  static bool run_next(State& state) {
    std::function<void()> work;
    {
      std::lock_guard lock(state.mutex);
      if (state.queue.empty()) return false;
      work = std::move(state.queue.front());
      state.queue.pop_front();
    }
    work();
    work = nullptr;  // its captures (channel senders among them) go before the task counts as ended
    std::lock_guard lock(state.mutex);
    if (--state.open == 0) state.ended.notify_all();
    return true;
  }

  std::shared_ptr<TaskRuntime> runtime_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace norva::runtime
