// A few workers over a list of items: each worker takes the next item not yet taken until none is
// left, and the call returns once every item is done. The calling thread is one of the workers,
// so a job holds at most `at_once` threads, its own included; the items not yet taken wait in the
// list, never on a blocked thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "handler/runtime/task_group.h"

namespace norva::runtime {

// Runs work(i) for every i below `count` on the calling thread and at most `at_once` - 1 tasks of
// the blocking pool of `runtime` (all on the calling thread without a runtime).
inline void for_each_item(const std::shared_ptr<TaskRuntime>& runtime, std::size_t count, std::size_t at_once,
                          const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  auto take_items = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  TaskGroup helpers(runtime);
  for (std::size_t w = 1; w < std::min(at_once, count); ++w) helpers.start(take_items);
  take_items();
  helpers.wait();
}

}  // namespace norva::runtime
