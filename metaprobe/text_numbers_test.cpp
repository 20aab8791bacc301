/*
 * Runs one table of texts through both readers, so each row shows where the integer and the double
 * reading part: "1e999" is 1 as an integer, since its digits end at the e, but the largest finite
 * double as a number.
 */
#include "metaprobe/text_numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace metaprobe {
namespace {

TEST(TextNumbersTest, LeadingNumbersAreTakenTheRestIgnored) {
  struct Case {
    const char* text;
    std::int32_t integer;
    double number;
  };
  const Case cases[] = {
      {"12abc", 12, 12},
      {"abc", 0, 0},
      {" 7", 7, 7},
      {"\t-3.75e2x", -3, -375},
      {"+0.5", 0, 0.5},
      {".5", 0, 0.5},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"-", 0, 0},
      {"", 0, 0},
      {"0x10", 0, 0},
      {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0},
      {"-99999999999", std::numeric_limits<std::int32_t>::min(), -99999999999.0},
      {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648.0},
      {"1e999", 1, std::numeric_limits<double>::max()},
  };
  // The text is printed on failure to identify the row.
  for (const Case& c : cases) {
    EXPECT_EQ(readLeadingInt32(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(readLeadingDouble(c.text), c.number) << c.text;
  }
}

}  // namespace
}  // namespace metaprobe
