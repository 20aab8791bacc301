// Pieces every ExifTool session uses: holding its permit, and the stop request that kills its
// process at once.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "handler/exiftool/sessions.h"
#include "handler/exiftool/stay_open_process.h"

namespace norva::handler::exiftool {

// Takes one permit for the holder's life (none when there is no semaphore).
class PermitHold {
 public:
  explicit PermitHold(std::shared_ptr<Permits> permits) : permits_(std::move(permits)) {
    if (permits_) permits_->acquire();
  }
  ~PermitHold() {
    if (permits_) permits_->release();
  }
  PermitHold(const PermitHold&) = delete;
  PermitHold& operator=(const PermitHold&) = delete;

 private:
  std::shared_ptr<Permits> permits_;
};

// Kills the process as soon as a stop is requested (at once when it already was), from the
// requesting thread, so that a writer blocked on a full pipe is freed too.
class StopKill {
 public:
  StopKill(std::stop_token stop, StayOpenProcess& process) {
    if (stop.stop_possible()) callback_.emplace(std::move(stop), Kill{&process});
  }

 private:
  struct Kill {
    StayOpenProcess* process;
    void operator()() const { process->kill(); }
  };
  std::optional<std::stop_callback<Kill>> callback_;
};

}  // namespace norva::handler::exiftool
