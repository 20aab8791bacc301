// The task pools of the program: one for asynchronous commands and their tasks, one for blocking
// file work, so that a long copy or walk never holds a command worker.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace norva::runtime {

struct RuntimeSizes {
  // Workers for asynchronous commands (0: one per processor, at least 4).
  std::size_t task_workers = 0;
  // Threads for blocking work. Larger than the permits that the program's semaphores hand out at
  // once (20 database inserts, 10 copy sessions, 10 offset files, 10 flight loads, 5 geotag
  // sessions), so that holders of permits never wait for a blocking thread held by a waiter.
  std::size_t blocking_workers = 64;
  // Folder walks running at once; the others wait in their queue, holding no thread, so that many
  // walks (the page asks the size of every folder it lists) leave threads for quick file reads.
  std::size_t folder_walks = 8;
};

class TaskRuntime {
 public:
  explicit TaskRuntime(RuntimeSizes sizes = {});
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Runs `work` on a worker of the task pool.
  void post(std::function<void()> work);

  // Runs `work` on a thread of the blocking pool.
  void post_blocking(std::function<void()> work);

  // Runs `work` on a thread of the blocking pool once fewer than `folder_walks` walks run.
  void post_folder_walk(std::function<void()> work);

  // Runs `work` on the task pool after `delay_ms`, holding no thread meanwhile.
  void post_after(std::size_t delay_ms, std::function<void()> work);

  // Lets running work end and drops what has not started; idempotent.
  void stop();

 private:
  struct Pools;
  std::unique_ptr<Pools> pools_;
};

}  // namespace norva::runtime
