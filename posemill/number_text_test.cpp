/*
 * Takes Qt's QString conversions as the reference: each text and each value goes through both
 * implementations, and the results must be the same. The expected values are thus computed at run
 * time, not written down here, and a new case needs only a new table entry.
 */
#include "posemill/number_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>

namespace posemill {
namespace {

// The calculator reads numbers as the framework's text type does; the fast readers must agree
// with it on every form a POS file or a key=value text can hold.
const char* const kTexts[] = {
    "0", "12", "-7", "+5", " 7 ", "\t3\n", "007", "1.5", " 1.5 ", "-0.25", ".5", "5.", "+.5", "-.5", ".", "1e3",
    "1E-2", "1.5e+2", "1e", "1.5e", "e5", "inf", "-inf", "INF", "+Inf", "nan", "NaN", "infinity", "1,000", "0x10",
    "1.5x", "", " ", "1 2", "--1", "+-1", "1d", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "1e400", "-1e400", "1e-400", "1e39", "-1e39", "1e-50", "22.123456789012345678", "113.987654321012",
    "99999999999999999999", "0.000000000000000000000000000000000001", "1.0", "3e0", "\"90", "90\"", "٣"};

TEST(NumberText, ReadsLikeTheFrameworkTextType) {
  for (const char* text : kTexts) {
    const QString q = QString::fromUtf8(text);
    SCOPED_TRACE(text);
    EXPECT_EQ(text_to_int(text), q.toInt(nullptr, 10));
    const double d = text_to_double(text), qd = q.toDouble();
    // A NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(qd)) {
      EXPECT_TRUE(std::isnan(d));
    } else {
      EXPECT_EQ(d, qd);
    }
    // Float is compared separately because its range is narrower: 1e39 is finite as a double but
    // infinite as a float.
    const float f = text_to_float(text), qf = q.toFloat();
    if (std::isnan(qf)) {
      EXPECT_TRUE(std::isnan(f));
    } else {
      EXPECT_EQ(f, qf);
    }
  }
}

TEST(NumberText, WritesFixedPointLikeTheFrameworkTextType) {
  const double values[] = {0.0, -0.0, 22.5, 113.25, -1.5, 120.00000103730001, -1e-7, -6e-7, 5e-7, 2.5e-6,
                           1e22, 99.80000305175781, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
  for (const double value : values) {
    for (const int decimals : {6, 16}) {
      std::string text;
      append_fixed(text, value, decimals);
      // Comparing text also checks signs and rounding: with six decimals -6e-7 rounds to
      // -0.000001, while -1e-7 rounds to zero.
      EXPECT_EQ(text, QString::number(value, 'f', decimals).toStdString()) << value;
    }
  }
}

}  // namespace
}  // namespace posemill
