#include "handler/runtime/task_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "handler/runtime/bounded_workers.h"
#include "handler/runtime/flag_waiters.h"
#include "handler/runtime/front_events.h"
#include "handler/runtime/closing_channel.h"
#include "handler/runtime/once_start.h"
#include "handler/runtime/task_group.h"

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
  // The blocking work waits for work of the single task worker: both can only end if the
  // blocking work does not occupy that worker.
  std::promise<void> served;
  auto served_future = served.get_future().share();
  std::promise<bool> blocking_saw_it;
  runtime.post_blocking([&] { blocking_saw_it.set_value(served_future.wait_for(5s) == std::future_status::ready); });
  runtime.post([&] { served.set_value(); });
  EXPECT_TRUE(blocking_saw_it.get_future().get());
  ASSERT_EQ(timer_fired.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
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

TEST(OnceStartTest, RunsOnceAlsoWhenAskedBeforeItWasSet) {
  int runs = 0;
  OnceStart early;
  EXPECT_TRUE(early.start());  // the window asked before the core set the listener
  early.set([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(early.start());
  early.set([&] { ++runs; });
  EXPECT_EQ(runs, 1);

  OnceStart usual;
  usual.set([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(usual.start());
  EXPECT_FALSE(usual.start());
  EXPECT_EQ(runs, 2);
}

TEST(TaskGroup, WaitEndsAlsoWhenThePoolNoLongerRunsWork) {
  for (const bool stopped : {false, true}) {
    auto runtime = std::make_shared<TaskRuntime>(RuntimeSizes{1, 2});
    if (stopped) runtime->stop();  // a program ending while a job still starts tasks
    std::atomic<int> runs{0};
    TaskGroup group(runtime);
    for (int i = 0; i < 5; ++i) group.start([&] { ++runs; });
    group.wait();
    EXPECT_EQ(runs, 5) << stopped;
  }
}

// Counts how many holders are inside at once.
class Concurrency {
 public:
  void enter() {
    std::lock_guard lock(mutex_);
    most_ = std::max(most_, ++inside_);
    threads_.insert(std::this_thread::get_id());
    changed_.notify_all();
  }
  // Whether `count` holders were inside at once within `limit`.
  bool wait_inside(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return inside_ >= count; });
  }
  void leave() {
    std::lock_guard lock(mutex_);
    --inside_;
  }
  int most() {
    std::lock_guard lock(mutex_);
    return most_;
  }
  std::size_t threads() {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0;
  int most_ = 0;
  std::set<std::thread::id> threads_;
};

// Walks that never end on their own hold only their share of the blocking pool: other file work
// still finds a thread, and the walks waiting in the queue run once the first ones end.
TEST(TaskRuntimeTest, FolderWalksLeaveBlockingThreadsForOtherWork) {
  TaskRuntime runtime({.task_workers = 1, .blocking_workers = 4, .folder_walks = 2});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  Concurrency walks;
  std::atomic<int> ended{0};
  std::promise<void> all_ended;
  constexpr int kWalks = 10;
  for (int i = 0; i < kWalks; ++i) {
    runtime.post_folder_walk([&, released] {
      walks.enter();
      released.wait();
      walks.leave();
      if (++ended == kWalks) all_ended.set_value();
    });
  }
  // Both walks the runtime allows are inside before anything is judged.
  ASSERT_TRUE(walks.wait_inside(2, 5s));
  std::promise<void> read;
  runtime.post_blocking([&] { read.set_value(); });
  EXPECT_EQ(read.get_future().wait_for(5s), std::future_status::ready) << "a read waited behind the walks";
  EXPECT_EQ(walks.most(), 2);
  release.set_value();
  ASSERT_EQ(all_ended.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(walks.most(), 2);
}

// A job over many items holds at most `at_once` threads, its caller's included, and does every item once.
TEST(BoundedWorkers, AJobHoldsNoMoreThreadsThanItsWorkers) {
  auto runtime = std::make_shared<TaskRuntime>(RuntimeSizes{.task_workers = 1, .blocking_workers = 8});
  for (const std::size_t count : {0u, 1u, 2u, 80u}) {
    Concurrency items;
    std::vector<std::atomic<int>> done(count);
    for_each_item(runtime, count, 3, [&](std::size_t i) {
      items.enter();
      std::this_thread::sleep_for(1ms);
      ++done[i];
      items.leave();
    });
    EXPECT_LE(items.most(), 3) << count;
    EXPECT_LE(items.threads(), 3u) << count;
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i], 1) << i;
  }
}

TEST(ClosingChannel, EndsWhenTheLastSenderGoesAfterEveryMessageSent) {
  auto [sender, receiver] = ClosingChannel<int>::open();
  std::thread producer([copy = sender] {
    for (int i = 0; i < 100; ++i) copy.send(i);
  });
  sender.reset();
  int sum = 0;
  int count = 0;
  while (auto message = receiver.receive()) {
    sum += *message;
    ++count;
  }
  producer.join();
  EXPECT_EQ(count, 100);
  EXPECT_EQ(sum, 4950);
  EXPECT_FALSE(sender.send(1));  // a released sender sends nothing
}

TEST(ClosingChannel, SendingAfterTheReceiverWentIsRefused) {
  auto [sender, receiver] = ClosingChannel<int>::open();
  { auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.send(1));
}

}  // namespace
}  // namespace norva::runtime
