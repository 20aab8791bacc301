/*
 * Computes interpolation, sample statistics and reciprocal square roots. The two exact roots share
 * counts_as_zero, which sends inputs near zero to fast_inv_sqrt instead of a division.
 */
#include "posemill/math_basic.h"

#include <bit>
#include <cmath>

namespace posemill {

namespace {
constexpr float kNearZero = 1e-17f;
}

bool counts_as_zero(double v) { return v >= -kNearZero && v <= kNearZero; }

float float_linear_mapping(float input, float x_1, float x_2, float y_1, float y_2) {
  if (input <= x_1) return y_1;
  // Equal x_1 and x_2 never get here, so the divisor is not zero. Input 5 on 0..10 mapped to
  // 20..40 gives 30.
  if (input <= x_2) return y_1 + (input - x_1) * (y_2 - y_1) / (x_2 - x_1);
  return y_2;
}

float float_mean(const float* array, std::uint8_t len) {
  float sum = 0.0f;
  for (std::uint8_t i = 0; i < len; ++i) sum += array[i];
  return sum / static_cast<float>(len);
}

float float_variance(const float* array, std::uint8_t len) {
  const float mean = float_mean(array, len);
  float sum = 0.0f;
  for (std::uint8_t i = 0; i < len; ++i) sum += (array[i] - mean) * (array[i] - mean);
  // Needs at least two values; 1 and 3 give (1 + 1) / 1 = 2.
  return sum / static_cast<float>(len - 1);
}

float fast_inv_sqrt(float x) {
  const float half = 0.5f * x;
  // Shifting the bits roughly halves the exponent; two Newton steps then refine the estimate.
  float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(x) >> 1));
  y = y * (1.5f - half * y * y);
  y = y * (1.5f - half * y * y);
  return y;
}

float float_inv_sqrt(float x) {
  if (counts_as_zero(x)) return fast_inv_sqrt(x);
  return 1.0f / std::sqrt(x);
}

double inv_sqrt(double x) {
  if (counts_as_zero(x)) return fast_inv_sqrt(static_cast<float>(x));
  return 1.0 / std::sqrt(x);
}

}  // namespace posemill
