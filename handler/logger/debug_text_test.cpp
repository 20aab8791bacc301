/*
 * Checks the exact texts of the debug forms, including the empty list and the step from one time
 * unit to the next.
 */
#include "handler/logger/debug_text.h"

#include <gtest/gtest.h>

namespace norva::handler::logger {
namespace {

TEST(DebugQuotedList, QuotesEachText) {
  EXPECT_EQ(debug_quoted_list({}), "[]");
  // The expected text is a raw string, so its two backslashes are the escaped form of the single
  // one passed in.
  EXPECT_EQ(debug_quoted_list({"E:\\12.txt", "b"}), R"(["E:\\12.txt", "b"])");
}

TEST(DebugDuration, LargestUnitWithAWholePart) {
  using std::chrono::nanoseconds;
  const struct {
    long long ns;
    std::string expected;
  } cases[] = {
      {0, "0ns"},          {17, "17ns"},          {1'000, "1µs"},           {1'500, "1.5µs"},
      {2'000'000, "2ms"},  {3'000'001, "3.000001ms"}, {1'500'000'000, "1.5s"}, {61'000'000'007, "61.000000007s"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_duration(nanoseconds(c.ns)), c.expected) << c.ns;
}

}  // namespace
}  // namespace norva::handler::logger
