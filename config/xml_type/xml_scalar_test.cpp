/*
 * Pins the exact values and error texts of the XML value readers and writers, using tables of
 * literals and single calls. A float case is judged by its error text: when that is empty the
 * number is compared, otherwise the message. No test shares state with another, so they can run in
 * any order.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/xml_type/xml_scalar.h"

namespace norva::xml {
namespace {

TEST(XmlScalar, FloatTexts) {
  struct Case {
    std::string text;
    double value;       // when `error` is empty
    std::string error;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // An exponent out of range is no error: 1e999 reads as infinity and 1e-999 as 0. A leading blank
  // or an incomplete word such as infinit is refused.
  const std::vector<Case> cases = {
      {".5", 0.5, ""},           {"5.", 5, ""},          {"+1e3", 1000, ""},      {"-2.5E-1", -0.25, ""},
      {"INF", inf, ""},          {"-Infinity", -inf, ""}, {"1e999", inf, ""},     {"1e-999", 0, ""},
      {"", 0, "cannot parse float from empty string"},   {".", 0, "invalid float literal"},
      {"e5", 0, "invalid float literal"},                {"1e", 0, "invalid float literal"},
      {"0x10", 0, "invalid float literal"},              {" 1", 0, "invalid float literal"},
      {"1,5", 0, "invalid float literal"},               {"infinit", 0, "invalid float literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, so a parse that reports success without writing its result still fails.
    double value = -1;
    std::string error;
    const bool ok = parse_f64(c.text, value, error);
    EXPECT_EQ(ok, c.error.empty());
    if (ok) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  // NaN is unequal to itself, so in the table above EXPECT_EQ would fail even on a correct result.
  double nan_value = 0;
  std::string error;
  ASSERT_TRUE(parse_f64("nAn", nan_value, error));
  EXPECT_TRUE(std::isnan(nan_value));
}

TEST(XmlScalar, NumbersWrittenInFull) {
  const std::vector<std::pair<double, std::string>> cases = {
      {35.0, "35"}, {0.0000001, "0.0000001"}, {1e21, "1000000000000000000000"}, {-0.01, "-0.01"},
      {0.1 + 0.2, "0.30000000000000004"}, {1.5e-10, "0.00000000015"}, {std::nan(""), "NaN"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(decimal_text(value), text);
  // Widened to double, 1.1f is about 1.10000002, so "1.1" comes out only when the digits are
  // chosen at float precision.
  EXPECT_EQ(decimal_text(1.1f), "1.1");
  EXPECT_EQ(decimal_text(2.5f), "2.5");
}

TEST(XmlScalar, BooleansAndReferences) {
  for (const char* yes : {"true", "True", "TRUE", "t", "yes", "Yes", "YES", "y", "1"}) {
    bool value = false;
    std::string error;
    EXPECT_TRUE(parse_bool(yes, value, error) && value) << yes;
  }
  bool value = true;
  std::string error;
  EXPECT_FALSE(parse_bool("tRue", value, error));
  EXPECT_EQ(error, "Invalid boolean value 'tRue'");

  std::string out;
  // One reference is hexadecimal and one decimal (25991 is hex 6587); both must come out as UTF-8.
  ASSERT_TRUE(resolve_references("a&lt;&#x4E2D;&#25991;&amp;&quot;", out, error));
  EXPECT_EQ(out, "a<中文&\"");
  // D800 is a surrogate code point, which XML does not allow as a character.
  EXPECT_FALSE(resolve_references("&#xD800;", out, error));
  EXPECT_FALSE(resolve_references("a & b", out, error));
}

}  // namespace
}  // namespace norva::xml
