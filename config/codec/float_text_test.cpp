/*
 * Pins down the written form of floats and checks that reading it back restores the same bits.
 * Chosen edge values go through both the text road and the value road, and a long run of random
 * bit patterns goes through the text road. Other tests cover null for non-finite values and the
 * reading of numbers that a double cannot hold exactly.
 */
#include "config/codec/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "config/codec/codec.h"

namespace norva::codec {
namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Reads a written float back on both roads and checks it is the same value, bit for bit.
void expect_round_trip(double value) {
  const std::string text = float_text(value);
  const Result<double> from_text = read_text<double>(text);
  // The result may only be dereferenced when ok. ASSERT leaves just this helper, so the caller's
  // loop goes on with its next case.
  ASSERT_TRUE(from_text.ok()) << text << ": " << from_text.error();
  EXPECT_EQ(bits(*from_text), bits(value)) << text;
  const Result<double> from_value = read_value<double>(Json::parse(text));
  ASSERT_TRUE(from_value.ok()) << text;
  EXPECT_EQ(bits(*from_value), bits(value)) << text;
}

TEST(FloatTextTest, WrittenFormsAndRoundTrip) {
  struct Case {
    double value;
    const char* text;
  };
  // 9007199254740993 is 2^53 + 1, which no double holds, so the literal itself becomes ...992.
  // 1e15 and 1e16 sit on either side of the switch to exponent form, as do 0.00001 and 1e-6.
  const Case cases[] = {
      {2.0, "2.0"},
      {30.0, "30.0"},
      {0.25, "0.25"},
      {-1.5, "-1.5"},
      {1000000.0, "1000000.0"},
      {1000000000000000.0, "1000000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {2.5e20, "2.5e20"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {0.1, "0.1"},
      {123456.789, "123456.789"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157e308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(float_text(c.value), c.text);
    expect_round_trip(c.value);
  }
}

TEST(FloatTextTest, NonFiniteValuesAreNull) {
  EXPECT_EQ(float_text(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(float_text(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(float_text(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(to_compact(std::optional<double>(std::nan(""))), "null");
  // Read back, null is none in an optional field and a failure in a required one.
  const Result<std::optional<double>> none = read_text<std::optional<double>>("null");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  const Result<double> required = read_text<double>("null");
  ASSERT_FALSE(required.ok());
  // Column 4 counts the four bytes of null already read.
  EXPECT_EQ(required.error(), "invalid type: null, expected f64 at line 1 column 4");
}

TEST(FloatTextTest, IntegersReadAsTheNearestFloat) {
  const Result<double> whole = read_text<double>("30");
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(*whole, 30.0);
  // This is 2^64 + 1, too large for an unsigned 64-bit integer; the nearest double is 2^64.
  const Result<double> big = read_text<double>("18446744073709551617");
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(*big, 18446744073709551616.0);
  // Far below the smallest denormal, about 5e-324, so it reads as zero and not as a failure.
  const Result<double> tiny = read_text<double>("1e-400");
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(*tiny, 0.0);
}

TEST(FloatTextTest, MillionRandomDoublesRoundTrip) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(20240601);
  int checked = 0;
  while (checked < 1000000) {
    const double value = std::bit_cast<double>(random());
    // Patterns with all exponent bits set are infinities or NaNs, which are written as null. They
    // are skipped without being counted, so a full million finite values are checked.
    if (!std::isfinite(value)) continue;
    const std::string text = float_text(value);
    const Result<double> back = read_text<double>(text);
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_EQ(bits(*back), bits(value)) << text;
    ++checked;
  }
}

}  // namespace
}  // namespace norva::codec
