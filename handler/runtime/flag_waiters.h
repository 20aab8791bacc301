// A flag that calls can wait for without holding a thread: a call that finds the flag clear leaves
// its responder here; setting the flag answers every waiting call.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "handler/runtime/responder.h"

namespace norva::runtime {

class FlagWaiters {
 public:
  // Answers `responder` with `json` at once when the flag is set, otherwise when it is next set.
  void wait(Responder responder, std::string json);

  // Sets the flag and answers every waiting call, in the order they came.
  void set();

  // Clears the flag; calls that come afterwards wait again.
  void clear();

  bool is_set() const;

 private:
  struct Waiter {
    Responder responder;
    std::string json;
  };
  mutable std::mutex mutex_;
  bool set_ = false;
  std::vector<Waiter> waiters_;
};

}  // namespace norva::runtime
