#include "handler/runtime/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "handler/runtime/flag_waiters.h"
#include "handler/runtime/front_events.h"

namespace norva::runtime {
namespace {

using namespace std::chrono_literals;

TEST(TaskRuntimeTest, WaitingCallsHoldNoWorker) {
  TaskRuntime runtime({.task_workers = 2, .blocking_workers = 1});
  FlagWaiters interrupted;
  std::atomic<int> answered{0};
  std::promise<void> all_answered;
  constexpr int kCalls = 1000;
  for (int i = 0; i < kCalls; ++i) {
    runtime.post([&] {
      interrupted.wait(Responder([&](bool ok, std::string json) {
                         EXPECT_TRUE(ok);
                         EXPECT_EQ(json, "true");
                         if (++answered == kCalls) all_answered.set_value();
                       }),
                       "true");
    });
  }
  // With a thousand calls waiting, the two workers still serve new work.
  std::promise<void> served;
  runtime.post([&] { served.set_value(); });
  ASSERT_EQ(served.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(answered.load(), 0);

  runtime.post([&] { interrupted.set(); });
  ASSERT_EQ(all_answered.get_future().wait_for(5s), std::future_status::ready);

  // Once set, a call is answered at once; after clear it waits again.
  bool at_once = false;
  interrupted.wait(Responder([&](bool, std::string) { at_once = true; }), "true");
  EXPECT_TRUE(at_once);
  interrupted.clear();
  bool later = false;
  interrupted.wait(Responder([&](bool, std::string) { later = true; }), "true");
  EXPECT_FALSE(later);
}

TEST(TaskRuntimeTest, ResponderRepliesOnce) {
  int replies = 0;
  Responder responder([&](bool, std::string) { ++replies; });
  responder.succeed("1");
  responder.fail("\"again\"");
  EXPECT_EQ(replies, 1);
  EXPECT_TRUE(responder.replied());
}

TEST(TaskRuntimeTest, TimersAndBlockingWorkRunOffTheWorkers) {
  TaskRuntime runtime({.task_workers = 1, .blocking_workers = 2});
  std::promise<void> timer_fired;
  const auto start = std::chrono::steady_clock::now();
  runtime.post_after(50, [&] { timer_fired.set_value(); });
  std::promise<void> blocking_done;
  runtime.post_blocking([&] { std::this_thread::sleep_for(100ms); blocking_done.set_value(); });
  // The single worker is free while both wait.
  std::promise<void> served;
  runtime.post([&] { served.set_value(); });
  ASSERT_EQ(served.get_future().wait_for(50ms), std::future_status::ready);
  ASSERT_EQ(timer_fired.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  ASSERT_EQ(blocking_done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(FrontEventListenersTest, DeliversToListenersOfTheName) {
  FrontEventListeners listeners;
  int aborts = 0;
  const auto id = listeners.listen("abort_download", [&](std::string_view payload) {
    EXPECT_EQ(payload, "null");
    ++aborts;
  });
  listeners.deliver("abort_download", "null");
  listeners.deliver("Abort_download", "null");
  listeners.unlisten(id);
  listeners.deliver("abort_download", "null");
  EXPECT_EQ(aborts, 1);
}

}  // namespace
}  // namespace norva::runtime
