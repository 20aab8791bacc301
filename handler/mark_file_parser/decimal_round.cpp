#include "handler/mark_file_parser/decimal_round.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace norva::handler::mark_file {
namespace {

constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The exact route: the C library prints the exact binary value rounded half to even.
double round_through_text(double value, int places) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return std::strtod(text, nullptr);
}

}  // namespace

double round_decimal(double value, int places) {
  if (!std::isfinite(value)) return value;
  const double scale = kPowers[static_cast<std::size_t>(places)];
  const double scaled = value * scale;
  // The product carries at most half a unit in the last place of error: far enough from a half,
  // the nearest whole number of the product is the one of the exact value, and dividing that whole
  // number by the power of ten is rounded once, exactly as reading its decimal text would be.
  if (std::fabs(scaled) < 0x1p50) {
    const double whole = std::nearbyint(scaled);
    const double distance_to_half = std::fabs(std::fabs(scaled - whole) - 0.5);
    if (distance_to_half > std::fabs(scaled) * 0x1p-48 + 0x1p-60) return whole / scale;
  }
  return round_through_text(value, places);
}

}  // namespace norva::handler::mark_file
