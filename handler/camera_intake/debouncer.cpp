/*
 * A trigger parks one payload under the mutex and wakes the worker, which waits out the delay,
 * runs the body and only then takes triggers again, so at most one event is in flight.
 */
#include "handler/camera_intake/debouncer.h"

#include <exception>

#include "handler/camera_intake/stoppable_pause.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_intake {

Debouncer::Debouncer(std::chrono::milliseconds delay, Body body)
    : delay_(delay), body_(std::move(body)), worker_([this](std::stop_token stop) { run(stop); }) {}

Debouncer::~Debouncer() {
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

bool Debouncer::trigger(std::string payload) {
  const std::lock_guard lock(mutex_);
  if (pending_) return false;
  pending_ = true;
  payload_ = std::move(payload);
  wake_.notify_all();
  return true;
}

void Debouncer::run(const std::stop_token& stop) {
  while (true) {
    std::string payload;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [&] { return payload_.has_value(); })) return;
      payload = std::move(*payload_);
      payload_.reset();
    }
    // No lock is held during the delay and the body, so trigger can answer false at once.
    if (!pause(stop, delay_)) return;
    try {
      body_(payload, stop);
    } catch (const std::exception& error) {
      // The debouncer stays usable for later events.
      logger::log_message(logger::Level::error, std::string("usb事件处理失败：") + error.what());
    }
    // Reached after a failed body too; were it skipped, each later trigger would return false.
    const std::lock_guard lock(mutex_);
    pending_ = false;
  }
}

}  // namespace norva::handler::camera_intake
