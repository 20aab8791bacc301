/*
 * Drives a debouncer through bursts, busy bodies, exceptions and early ends, with real threads and
 * short delays. Bodies report to a shared recorder on which the test thread waits, so a check runs
 * once the payload has arrived. A body's report comes before the worker is idle, so follow-up
 * events are retried until one is taken.
 */
#include "handler/camera_intake/debouncer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "handler/camera_intake/stoppable_pause.h"

namespace norva::handler::camera_intake {
namespace {

using namespace std::chrono_literals;

class Seen {
 public:
  void add(const std::string& payload) {
    const std::lock_guard lock(mutex_);
    payloads_.push_back(payload);
    changed_.notify_all();
  }
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock lock(mutex_);
    // On a timeout the payloads so far come back, so a missing event shows as a failed comparison
    // and not as a hang.
    changed_.wait_for(lock, limit, [&] { return payloads_.size() >= count; });
    return payloads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> payloads_;
};

// Whether `payload` was taken within `limit`: the worker is idle again only some time after the
// body's last step, later still on a busy machine.
bool trigger_when_idle(Debouncer& debouncer, const std::string& payload, std::chrono::milliseconds limit = 3000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!debouncer.trigger(payload)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(Debouncer, FirstOfABurstIsHandledTheRestDropped) {
  Seen seen;
  Debouncer debouncer(50ms, [&](const std::string& p, const std::stop_token&) { seen.add(p); });
  EXPECT_TRUE(debouncer.trigger("GPS"));
  // The nine calls are expected to fall within the 50 ms that GPS waits.
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(debouncer.trigger("other" + std::to_string(i)));
  EXPECT_EQ(seen.wait_for(1), std::vector<std::string>{"GPS"});
  // Idle again once the body has ended.
  EXPECT_TRUE(trigger_when_idle(debouncer, "下视"));
  EXPECT_EQ(seen.wait_for(2), (std::vector<std::string>{"GPS", "下视"}));
}

TEST(Debouncer, EventsDuringTheBodyAreDropped) {
  Seen seen;
  std::atomic<bool> in_body{false};
  Debouncer debouncer(10ms, [&](const std::string& p, const std::stop_token& stop) {
    in_body = true;
    seen.add(p);
    // Keeps the worker busy for 200 ms after the report, so that b arrives while a is still
    // handled.
    pause(stop, 200ms);
  });
  ASSERT_TRUE(debouncer.trigger("a"));
  seen.wait_for(1);
  EXPECT_TRUE(in_body);
  EXPECT_FALSE(debouncer.trigger("b"));
}

TEST(Debouncer, AFailedBodyLeavesItUsable) {
  Seen seen;
  Debouncer debouncer(10ms, [&](const std::string& p, const std::stop_token&) {
    seen.add(p);
    if (p == "bad") throw std::runtime_error("broken");
  });
  ASSERT_TRUE(debouncer.trigger("bad"));
  seen.wait_for(1);
  EXPECT_TRUE(trigger_when_idle(debouncer, "good"));
  EXPECT_EQ(seen.wait_for(2).back(), "good");
}

// Ends at once rather than after a minute: the debouncer's end stops its worker's pause and body.
TEST(Debouncer, EndingStopsAWaitingOrRunningBody) {
  {
    Debouncer debouncer(10ms, [](const std::string&, const std::stop_token& stop) { pause(stop, 60s); });
    debouncer.trigger("x");
    // Gives the 10 ms delay time to pass, so the end meets the running body and its 60 s pause.
    std::this_thread::sleep_for(50ms);
  }
  {
    // Here the end meets the 60 s delay itself, before the body has run.
    Debouncer waiting(60s, [](const std::string&, const std::stop_token&) {});
    EXPECT_TRUE(waiting.trigger("x"));
  }
}

}  // namespace
}  // namespace norva::handler::camera_intake
