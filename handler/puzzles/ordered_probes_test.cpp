// Probes running ahead on several threads come out in list order, bounded, and stop at once.
#include "handler/puzzles/ordered_probes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace norva::handler::puzzles {
namespace {

TEST(OrderedProbes, ResultsInListOrderWithFailuresInPlace) {
  std::vector<std::string> photos;
  for (int i = 0; i < 200; ++i) photos.push_back(std::to_string(i));
  OrderedProbes probes(
      photos,
      [](const std::string& photo) -> Result<std::string> {
        // Later photos finish sooner, so the threads complete out of order.
        std::this_thread::sleep_for(std::chrono::microseconds((200 - std::stoi(photo)) % 7 * 100));
        // Photos 0, 5, 10 and so on fail, and each failure must keep its place in the list instead
        // of being skipped.
        if (std::stoi(photo) % 5 == 0) return Error{"bad " + photo};
        return "frame " + photo;
      },
      4, 8);
  for (const auto& photo : photos) {
    auto item = probes.next();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->photo, photo);
    if (std::stoi(photo) % 5 == 0) EXPECT_EQ(item->frame.error(), "bad " + photo);
    else EXPECT_EQ(*item->frame, "frame " + photo);
  }
  EXPECT_FALSE(probes.next());
}

TEST(OrderedProbes, NeverMoreThanTheWindowAheadAndNothingAfterStop) {
  // Three threads raise this count, hence the atomic. It is declared before the probes so that it
  // outlives their threads, which are joined in the destructor.
  std::atomic<int> started = 0;
  std::vector<std::string> photos(100, "p");
  OrderedProbes probes(
      photos,
      [&](const std::string&) -> Result<std::string> {
        ++started;
        return std::string("f");
      },
      3, 6);
  // Nothing consumed yet: the threads stop after the window.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (started.load() < 6 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The extra pause gives a thread that oversteps the window time to show up in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(started.load(), 6);
  ASSERT_TRUE(probes.next());
  probes.stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The one next() raised the limit from 6 to 7, so a seventh probe may or may not have begun
  // before the stop.
  EXPECT_LE(started.load(), 7);
  // Finished results may still be waiting, but a stop withholds them too.
  EXPECT_FALSE(probes.next());
}

TEST(OrderedProbes, AnEmptyListEndsAtOnce) {
  // The thread count is still min(max(1, 4), max(1, 0)) = 1; that thread finds nothing to take and
  // ends without calling the probe.
  OrderedProbes probes({}, [](const std::string&) -> Result<std::string> { return std::string(); }, 4, 8);
  EXPECT_FALSE(probes.next());
}

}  // namespace
}  // namespace norva::handler::puzzles
