/*
 * Checks the coordinate conversions against known axis points, against their own inverse and
 * against the cs2cs tool, then checks decimal rounding against the C library's printed decimals.
 * The random inputs use fixed seeds, so a failure can be repeated.
 */
#include "handler/mark_file_parser/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "handler/mark_file_parser/decimal_round.h"

namespace norva::handler::mark_file {
namespace {

// Radians in one degree; the conversions take radians while the cases are written in degrees.
constexpr double kRad = 0.017453292519943295;

TEST(Geodesy, Wgs84AxesAndEccentricities) {
  const Ellipsoid& e = wgs84();
  EXPECT_DOUBLE_EQ(e.a, 6378137.0);
  EXPECT_NEAR(e.b, 6356752.314245179, 1e-6);
  EXPECT_NEAR(e.e * e.e, 0.0066943799901413165, 1e-15);
  EXPECT_NEAR(e.e_prime * e.e_prime, 0.006739496742276434, 1e-15);
}

TEST(Geodesy, AxisPointsOfTheEllipsoid) {
  struct Case {
    double lat, lon, height, x, y, z;
  };
  // On the axes the result is the semi-axis plus the height: longitude 180 at height 10 gives x =
  // -(6378137 + 10), and the south pole at height 100 gives z = -(6356752.314245179 + 100).
  const Case cases[] = {
      {0, 0, 0, 6378137.0, 0, 0},
      {0, 90, 0, 0, 6378137.0, 0},
      {0, 180, 10, -6378147.0, 0, 0},
      {90, 0, 0, 0, 0, 6356752.314245179},
      {-90, 0, 100, 0, 0, -6356852.314245179},
  };
  for (const Case& c : cases) {
    const Ecef p = geodetic_to_ecef(c.lat * kRad, c.lon * kRad, c.height, wgs84());
    // The tolerance is needed because the cosine of a rounded 90 degrees is tiny but not zero.
    EXPECT_NEAR(p.x, c.x, 1e-6) << c.lat << "," << c.lon;
    EXPECT_NEAR(p.y, c.y, 1e-6) << c.lat << "," << c.lon;
    EXPECT_NEAR(p.z, c.z, 1e-6) << c.lat << "," << c.lon;
  }
}

// Back from earth-centred coordinates: one Bowring step is far below the rounding to 8 decimal
// places of a degree and 3 of a metre for survey heights.
TEST(Geodesy, RoundTripThroughEarthCentredCoordinates) {
  struct Case {
    double lat, lon, height;
  };
  // No input has more than 8 decimal places in its angles or 3 in its height, so the rounding in
  // ecef_to_lat_lon_alt can give back the same number. The longitude -0.00000001 is one unit of
  // the last place kept.
  const Case cases[] = {{30, 120, 50},          {0, 0, 0},          {-33.86785, 151.20732, 58.125},
                        {22.54321987, -0.00000001, -12.5}, {64.1, -21.9, 1500}, {-77.85, 166.67, 2800.001}};
  for (const Case& c : cases) {
    const Geodetic back = ecef_to_lat_lon_alt(geodetic_to_ecef(c.lat * kRad, c.lon * kRad, c.height, wgs84()));
    EXPECT_DOUBLE_EQ(back.lat, c.lat);
    EXPECT_DOUBLE_EQ(back.lon, c.lon);
    EXPECT_DOUBLE_EQ(back.height, c.height);
  }
}

// The conversion of an independent geodesy library, to one millimetre.
TEST(Geodesy, AgreesWithProjGeocentric) {
  std::mt19937_64 random(7);
  // Latitudes stop short of the poles, where the inverse divides by a cosine close to zero to get
  // the height.
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), height(-400, 9000);
  std::vector<std::array<double, 3>> points{{0, 0, 0}, {30, 120, 50}, {-45.5, -70.25, 1234.5}};
  for (int i = 0; i < 200; ++i) points.push_back({lat(random), lon(random), height(random)});
  std::ostringstream input;
  input.precision(17);
  // cs2cs reads longitude first, whereas the points hold latitude first.
  for (const auto& p : points) input << p[1] << ' ' << p[0] << ' ' << p[2] << '\n';
  const std::string command =
      "printf '%s' '" + input.str() + "' | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=geocent +datum=WGS84";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The shell returns the status of the last command in the pipeline, so a missing or failing
  // cs2cs shows up here.
  ASSERT_EQ(::pclose(pipe), 0) << "cs2cs (proj-bin) must be installed";
  std::istringstream lines(output);
  for (const auto& p : points) {
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(lines >> x >> y >> z) << output;
    const Ecef mine = geodetic_to_ecef(p[0] * kRad, p[1] * kRad, p[2], wgs84());
    EXPECT_NEAR(mine.x, x, 0.001) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_NEAR(mine.y, y, 0.001) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_NEAR(mine.z, z, 0.001) << p[0] << " " << p[1] << " " << p[2];
    // Starts from the tool's coordinates rather than from ours, so an error shared by both of our
    // conversions cannot cancel out.
    const Geodetic back = ecef_to_geodetic(Ecef{x, y, z}, wgs84());
    EXPECT_NEAR(back.lat / kRad, p[0], 1e-9);
    EXPECT_NEAR(back.height, p[2], 0.001);
  }
}

TEST(DecimalRound, TiesGoToTheEvenDigitOfTheExactValue) {
  struct Case {
    double value;
    int places;
    double expected;
  };
  // 0.125 scales to exactly 12.5, so the quick route declines and the printed text decides for
  // 0.12. 1e300 is also left to the text, being far above the quick route's limit of 2^50.
  const Case cases[] = {
      {0.125, 2, 0.12},      // exact tie, down to even
      {0.375, 2, 0.38},      // exact tie, up to even
      {2.5, 0, 2},           {3.5, 0, 4},
      {-0.125, 2, -0.12},
      {0.145, 2, 0.14},      // the double lies below the half
      {1.0005, 3, 1.0},      // the double 1.0005 lies below the half
      {30.000000004999, 8, 30.0},
      {119.999999995001, 8, 120.0},
      {-12.3456789012, 3, -12.346},
      {1e300, 3, 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(round_decimal(c.value, c.places), c.expected) << c.value;
  // NaN equals nothing, itself included, so it needs isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(round_decimal(NAN, 8)));
  EXPECT_EQ(round_decimal(INFINITY, 3), INFINITY);
}

// The quick route must give what the exact printed decimal gives, for every magnitude.
TEST(DecimalRound, QuickRouteMatchesTheExactDecimal) {
  std::mt19937_64 random(11);
  // The range reaches both routes: at 3 places the scaled value passes 2^50 once the value is
  // above roughly 2^40.
  std::uniform_int_distribution<int> exponent(-20, 60);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::ldexp(mantissa(random), exponent(random));
    for (int places : {3, 8}) {
      char text[400];
      std::snprintf(text, sizeof text, "%.*f", places, value);
      ASSERT_EQ(round_decimal(value, places), std::strtod(text, nullptr)) << text << " from " << value;
    }
  }
  // Values that lie just beside a half of the last place.
  for (long long whole = 0; whole < 20000; ++whole) {
    // Covers near ties and some exact ones: whole = 62 gives 0.0625, which a double holds exactly
    // and which rounds to the even 0.062.
    const double value = (static_cast<double>(whole) + 0.5) / 1000.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    ASSERT_EQ(round_decimal(value, 3), std::strtod(text, nullptr)) << value;
  }
}

}  // namespace
}  // namespace norva::handler::mark_file
