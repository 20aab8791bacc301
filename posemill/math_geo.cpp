/*
 * Converts between latitude/longitude and metre offsets around a reference point, in both
 * directions. Distances are the length of the offset that geo_project yields. The two directions
 * use slightly different values of pi/180, so a round trip need not reproduce its input exactly.
 */
#include "posemill/math_geo.h"

#include <algorithm>
#include <cmath>

namespace posemill {

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308232;
// geo_project works with the single-precision value of pi/180.
constexpr double kDegToRadSingle = static_cast<double>(0.017453292f);
}  // namespace

void geo_reproject(vector2l& out_gps, const vector2l& ref_gps, const vector2f& pos_local) {
  // Metres over the radius give angles in radians; c below is the angular distance from the
  // reference.
  const double x = pos_local[0] / kEarthRadius;
  const double y = pos_local[1] / kEarthRadius;
  const double ref_lat = ref_gps[0] * kDegToRad;
  const double ref_lon = ref_gps[1] * kDegToRad;
  const double c = std::sqrt(x * x + y * y);
  double lat = ref_lat;
  double lon = ref_lon;
  // The formulas divide by c, so a zero offset returns the reference point itself.
  if (c > 0.0) {
    const double sin_c = std::sin(c), cos_c = std::cos(c);
    lat = std::asin(cos_c * std::sin(ref_lat) + x * sin_c * std::cos(ref_lat) / c);
    lon = ref_lon + std::atan2(y * sin_c, c * std::cos(ref_lat) * cos_c - x * std::sin(ref_lat) * sin_c);
  }
  out_gps = {lat * kRadToDeg, lon * kRadToDeg};
}

void geo_project(vector2f& out_local, const vector2l& ref_gps, const vector2l& pos_gps) {
  const double ref_lat = ref_gps[0] * kDegToRadSingle;
  const double lat = pos_gps[0] * kDegToRadSingle;
  const double d = (pos_gps[1] - ref_gps[1]) * kDegToRadSingle;
  // For nearly equal points rounding can push the cosine just past 1, where acos would give NaN.
  const double a = std::clamp(
      std::cos(ref_lat) * std::cos(lat) * std::cos(d) + std::sin(ref_lat) * std::sin(lat), -1.0, 1.0);
  const double c = std::acos(a);
  // c / sin(c) tends to 1 as c goes to 0, so 1 replaces 0/0 for coinciding points.
  const double k = c > 0.0 ? c / std::sin(c) : 1.0;
  out_local = {k * (std::cos(ref_lat) * std::sin(lat) - std::sin(ref_lat) * std::cos(lat) * std::cos(d)) *
                   kEarthRadius,
               k * std::cos(lat) * std::sin(d) * kEarthRadius};
}

double geo_get_distance(const vector2l& a, const vector2l& b) {
  vector2f local;
  geo_project(local, a, b);
  return std::hypot(local[0], local[1]);
}

}  // namespace posemill
