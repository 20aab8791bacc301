// A start that runs at most once, however many callers ask for it and from whichever threads: the
// removable-disk listener is asked to start by the shell after a remembered login and by every
// close_login_screen, and must run once.
#pragma once

#include <functional>
#include <mutex>

namespace norva::runtime {

class OnceStart {
 public:
  OnceStart() = default;
  explicit OnceStart(std::function<void()> start) : start_(std::move(start)) {}

  // Sets what start() runs; only before the first start() counts, except that a start asked for
  // before anything was set runs now.
  void set(std::function<void()> start) {
    {
      const std::lock_guard lock(mutex_);
      if (!started_) {
        start_ = std::move(start);
        return;
      }
      if (!waiting_) return;
      waiting_ = false;
    }
    if (start) start();
  }
  // Sets what every start() does first, the first call and the later ones alike (a log line).
  void set_each_call(std::function<void()> each_call) {
    const std::lock_guard lock(mutex_);
    each_call_ = std::move(each_call);
  }

  // Runs the start on the first call and answers true; later calls run nothing and answer false.
  bool start() {
    std::function<void()> run;
    {
      const std::lock_guard lock(mutex_);
      if (each_call_) each_call_();
      if (started_) return false;
      started_ = true;
      run = std::move(start_);
      waiting_ = !run;
    }
    if (run) run();
    return true;
  }

 private:
  std::mutex mutex_;
  bool started_ = false;
  bool waiting_ = false;  // started before anything was set
  std::function<void()> start_;
  std::function<void()> each_call_;
};

}  // namespace norva::runtime
