#include "handler/runtime/flag_waiters.h"

namespace norva::runtime {

void FlagWaiters::wait(Responder responder, std::string json) {
  {
    std::lock_guard lock(mutex_);
    if (!set_) {
      waiters_.push_back({std::move(responder), std::move(json)});
      return;
    }
  }
  responder.succeed(std::move(json));
}

void FlagWaiters::set() {
  std::vector<Waiter> ready;
  {
    std::lock_guard lock(mutex_);
    set_ = true;
    ready.swap(waiters_);
  }
  // Replies go out after the lock is released: a reply may run arbitrary code.
  for (auto& waiter : ready) waiter.responder.succeed(std::move(waiter.json));
}

void FlagWaiters::clear() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool FlagWaiters::is_set() const {
  std::lock_guard lock(mutex_);
  return set_;
}

}  // namespace norva::runtime
