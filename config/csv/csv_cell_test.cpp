/*
 * Runs the three cell parsers over tables of accepted and refused cells, and compares the exact
 * reason text on refusal, since row failures quote it. The tables sit close to the limits: the
 * largest value that fits and the next one, lone signs and prefixes, and blanks around a number.
 */
#include "config/csv/csv_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace norva::csv {
namespace {

TEST(CsvCell, Floats) {
  struct Case {
    const char* cell;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The cells reach each step of the float parser: "30.5" is settled by the division, "3.05e1"
  // needs from_chars, and "1e400" goes on to strtod.
  const Case good[] = {{"30.5", 30.5},     {"-30.5", -30.5}, {"3.05e1", 30.5},  {"+4", 4.0},
                       {"1.", 1.0},        {".5", 0.5},      {"1E-2", 0.01},    {"inf", inf},
                       {"-Infinity", -inf}, {"INF", inf},    {"1e400", inf},    {"-1e-400", -0.0},
                       {"300", 300.0},     {"0.1", 0.1},     {"4.9e-324", 4.9e-324}};
  for (const Case& c : good) {
    double value = 0;
    CellFailure failure;
    ASSERT_TRUE(parse_float_cell(c.cell, value, failure)) << c.cell;
    EXPECT_EQ(value, c.value) << c.cell;
    // -0.0 compares equal to 0.0, so only the sign bit tells whether "-1e-400" kept its sign.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.cell;
  }
  // NaN is unequal to itself, so these cells cannot sit in the table above.
  for (const char* cell : {"nan", "NaN", "-nan"}) {
    double value = 0;
    CellFailure failure;
    ASSERT_TRUE(parse_float_cell(cell, value, failure)) << cell;
    EXPECT_TRUE(std::isnan(value));
  }
  // Several of these begin with a valid number: "1e" stops after the 1, "0x10" after the 0 and
  // "infinit" after "inf", and the leftover text refuses them.
  for (const char* cell : {" 30.5", "30.5 ", "abc", ".", "1e", "e5", "+", "1,5", "0x10", "1_0", "infinit", "nan(1)"}) {
    double value = 0;
    CellFailure failure;
    EXPECT_FALSE(parse_float_cell(cell, value, failure)) << cell;
    EXPECT_EQ(failure.reason, "invalid float literal") << cell;
  }
  double value = 0;
  CellFailure failure;
  EXPECT_FALSE(parse_float_cell("", value, failure));
  EXPECT_EQ(failure.reason, "cannot parse float from empty string");
}

TEST(CsvCell, UnsignedIntegers) {
  struct Case {
    const char* cell;
    std::uint64_t max;
    bool ok;
    std::uint64_t value;
    const char* reason;
  };
  constexpr std::uint64_t u8 = 255;
  constexpr std::uint64_t u32 = 4294967295u;
  // The first offending character decides the reason: "9999x" with a maximum of 255 fails at its
  // third 9, before the x is seen. A bare "0x" counts as empty, while a lone "+" is an invalid
  // digit.
  const Case cases[] = {
      {"0x3", u8, true, 3, ""},
      {"+4", u8, true, 4, ""},
      {"0x32", u32, true, 50, ""},
      {"0xfF", u8, true, 255, ""},
      {"50", u32, true, 50, ""},
      {"4294967295", u32, true, 4294967295u, ""},
      {"3.0", u8, false, 0, "invalid digit found in string"},
      {"-1", u32, false, 0, "invalid digit found in string"},
      {"+", u8, false, 0, "invalid digit found in string"},
      {"0X3", u8, false, 0, "invalid digit found in string"},
      {" 3", u8, false, 0, "invalid digit found in string"},
      {"0xg", u8, false, 0, "invalid digit found in string"},
      {"300", u8, false, 0, "number too large to fit in target type"},
      {"256", u8, false, 0, "number too large to fit in target type"},
      {"4294967296", u32, false, 0, "number too large to fit in target type"},
      {"9999x", u8, false, 0, "number too large to fit in target type"},
      {"", u8, false, 0, "cannot parse integer from empty string"},
      {"0x", u8, false, 0, "cannot parse integer from empty string"},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 0;
    CellFailure failure;
    EXPECT_EQ(parse_unsigned_cell(c.cell, c.max, value, failure), c.ok) << c.cell;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.cell;
    } else {
      EXPECT_EQ(failure.reason, c.reason) << c.cell;
    }
  }
}

TEST(CsvCell, Booleans) {
  bool value = false;
  CellFailure failure;
  EXPECT_TRUE(parse_bool_cell("true", value, failure) && value);
  // `value` is still true from the line before, so this passes only if false was really stored.
  EXPECT_TRUE(parse_bool_cell("false", value, failure) && !value);
  // An empty cell gets the same reason as the others here, unlike in the number parsers.
  for (const char* cell : {"True", "1", "yes", "", " true"}) {
    EXPECT_FALSE(parse_bool_cell(cell, value, failure)) << cell;
    EXPECT_EQ(failure.reason, "provided string was not `true` or `false`");
  }
}

}  // namespace
}  // namespace norva::csv
