#include "handler/mark_file_parser/geodesy.h"

#include <cmath>

#include "handler/mark_file_parser/decimal_round.h"

namespace norva::handler::mark_file {

Ellipsoid ellipsoid_from_flattening(double a, double inverse_flattening) {
  Ellipsoid out;
  out.a = a;
  out.f = 1.0 / inverse_flattening;
  out.b = a * (1.0 - out.f);
  const double a2 = a * a;
  const double b2 = out.b * out.b;
  out.e = std::sqrt((a2 - b2) / a2);
  out.e_prime = std::sqrt((a2 - b2) / b2);
  return out;
}

const Ellipsoid& wgs84() {
  static const Ellipsoid ellipsoid = ellipsoid_from_flattening(6378137.0, 298.257223563);
  return ellipsoid;
}

Ecef geodetic_to_ecef(double lat, double lon, double height, const Ellipsoid& ellipsoid) {
  const double sin_lat = std::sin(lat);
  const double e2 = ellipsoid.e * ellipsoid.e;
  const double n = ellipsoid.a / std::sqrt(1.0 - e2 * sin_lat * sin_lat);
  const double cos_lat = std::cos(lat);
  const double b2_over_a2 = (ellipsoid.b * ellipsoid.b) / (ellipsoid.a * ellipsoid.a);
  return Ecef{(n + height) * cos_lat * std::cos(lon), (n + height) * cos_lat * std::sin(lon),
              (n * b2_over_a2 + height) * sin_lat};
}

namespace {

// The sine and cosine of atan2(y, x) without the angle: y / r and x / r; those of atan2(0, 0) = 0
// when r is 0.
struct SinCos {
  double sin = 0;
  double cos = 1;
};

SinCos sin_cos_of_direction(double y, double x) {
  const double r = std::sqrt(x * x + y * y);
  if (r == 0) return {};
  return {y / r, x / r};
}

}  // namespace

Geodetic ecef_to_geodetic(const Ecef& point, const Ellipsoid& ellipsoid) {
  const double a = ellipsoid.a;
  const double b = ellipsoid.b;
  const double e2 = ellipsoid.e * ellipsoid.e;
  const double ep2 = ellipsoid.e_prime * ellipsoid.e_prime;
  const double p = std::sqrt(point.x * point.x + point.y * point.y);
  const double lon = std::atan2(point.y, point.x);
  // Within the size of the earth many times over, the sines and cosines of θ and φ come from the
  // sides of their triangles (no squares overflow there); beyond it, or for values that are no
  // numbers, from the angles themselves.
  constexpr double kPlain = 1e100;
  if (std::fabs(point.x) < kPlain && std::fabs(point.y) < kPlain && std::fabs(point.z) < kPlain) {
    const SinCos theta = sin_cos_of_direction(point.z * a, p * b);
    const double lat_y = point.z + ep2 * b * theta.sin * theta.sin * theta.sin;
    const double lat_x = p - e2 * a * theta.cos * theta.cos * theta.cos;
    const SinCos lat = sin_cos_of_direction(lat_y, lat_x);
    const double height = p / lat.cos - a / std::sqrt(1.0 - e2 * lat.sin * lat.sin);
    return Geodetic{std::atan2(lat_y, lat_x), lon, height};
  }
  const double theta = std::atan2(point.z * a, p * b);
  const double sin_theta = std::sin(theta);
  const double cos_theta = std::cos(theta);
  const double lat = std::atan2(point.z + ep2 * b * sin_theta * sin_theta * sin_theta,
                                p - e2 * a * cos_theta * cos_theta * cos_theta);
  const double sin_lat = std::sin(lat);
  const double height = p / std::cos(lat) - a / std::sqrt(1.0 - e2 * sin_lat * sin_lat);
  return Geodetic{lat, lon, height};
}

Geodetic ecef_to_lat_lon_alt(const Ecef& point) {
  constexpr double kDegreesPerRadian = 57.29577951308232;
  const Geodetic radians = ecef_to_geodetic(point, wgs84());
  return Geodetic{round_decimal(radians.lat * kDegreesPerRadian, 8),
                  round_decimal(radians.lon * kDegreesPerRadian, 8), round_decimal(radians.height, 3)};
}

}  // namespace norva::handler::mark_file
