/*
 * Replays timed chunks into DownloadProgress and compares the exact payload text after each. The
 * times are made up and not measured, so the half-second rule is tested at its edge, 499 against
 * 500 ms, without waiting.
 */
#include "handler/firmware/download_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace norva::handler::firmware {
namespace {

using std::chrono::milliseconds;
using Clock = DownloadProgress::Clock;

struct Step {
  // Counted from the start and not from the step before, so the steps of a case must rise.
  milliseconds at;         // since the head arrived
  std::uint64_t bytes;
  // The speed is the last number. At 1500 ms in the second case 1100 bytes have come, 500 of them
  // reported at 500 ms: 600 bytes in one second.
  std::string report;      // empty: none due
};

struct Case {
  std::string name;
  std::uint64_t total;
  std::vector<Step> steps;
};

TEST(DownloadProgress, ReportsByTheHalfSecondRuleAndAtTheTotal) {
  const Case cases[] = {
      {"known length, finished fast: one report at the total",
       1000,
       {{milliseconds(10), 400, ""}, {milliseconds(20), 600, "[100.0,1000.0,1000.0,50000.0]"}}},
      {"no length: percent and total 0, reports only by time",
       0,
       {{milliseconds(100), 100, ""},
        {milliseconds(499), 100, ""},
        {milliseconds(500), 300, "[0.0,500.0,0.0,1000.0]"},
        {milliseconds(900), 100, ""},
        {milliseconds(1500), 500, "[0.0,1100.0,0.0,600.0]"}}},
      {"speed counts the bytes since the last report only",
       4000,
       {{milliseconds(500), 1000, "[25.0,1000.0,4000.0,2000.0]"},
        {milliseconds(700), 1000, ""},
        {milliseconds(1500), 1000, "[75.0,3000.0,4000.0,2000.0]"}}},
      {"an empty chunk at the head's own instant gives speed 0",
       0,
       {{milliseconds(0), 0, "[0.0,0.0,0.0,0.0]"}}},
  };
  for (const auto& c : cases) {
    const auto start = Clock::time_point{} + std::chrono::hours(1);
    // One object serves all steps of a case, since each report depends on the counters the earlier
    // steps left.
    DownloadProgress progress(c.total, start);
    for (const auto& step : c.steps) {
      const auto report = progress.add(step.bytes, start + step.at);
      EXPECT_EQ(report.value_or(""), step.report) << c.name << " at " << step.at.count() << " ms";
    }
  }
}

}  // namespace
}  // namespace norva::handler::firmware
