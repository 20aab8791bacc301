// A few workers over a list of items: each worker takes the next item not yet taken until none is
// left, and the call returns once every item is done.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "handler/runtime/task_group.h"

namespace norva::handler::copy_file {

// Runs work(i) for every i below `count` on at most `at_once` tasks of `runtime`.
inline void for_each_item(const std::shared_ptr<runtime::TaskRuntime>& runtime, std::size_t count,
                          std::size_t at_once, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  runtime::TaskGroup workers(runtime);
  for (std::size_t w = 0; w < std::min(at_once, count); ++w) {
    workers.start([&] {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    });
  }
  workers.wait();
}

}  // namespace norva::handler::copy_file
