// Probes of a list of photos run ahead of their consumer on a few threads, handed out strictly in
// list order, never more than a window ahead of the one being consumed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/result.h"

namespace norva::handler::puzzles {

class OrderedProbes {
 public:
  using Probe = std::function<Result<std::string>(const std::string& photo)>;

  // Starts `threads` probing threads over `photos`; at most `window` results wait unconsumed.
  OrderedProbes(std::vector<std::string> photos, Probe probe, std::size_t threads, std::size_t window);
  // Stops and joins the threads (a probe under way is finished first).
  ~OrderedProbes();
  OrderedProbes(const OrderedProbes&) = delete;
  OrderedProbes& operator=(const OrderedProbes&) = delete;

  // The next photo's path and its probe's result, in list order, waiting for it; nothing after the
  // last one or once stopped.
  struct Item {
    std::string photo;
    Result<std::string> frame;
  };
  std::optional<Item> next();

  // No further probe starts; next() gives nothing from now on. Any thread.
  void stop();

 private:
  void work();

  const std::vector<std::string> photos_;
  const Probe probe_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<Result<std::string>>> results_;
  std::size_t taken_ = 0;     // photos handed to a probing thread
  std::size_t consumed_ = 0;  // results given out by next()
  bool stopped_ = false;
  std::vector<std::jthread> threads_;  // last: they use everything above
};

}  // namespace norva::handler::puzzles
