#pragma once
// Scalar helpers of the numeric library (single precision).

#include <cstdint>

namespace posemill {

// y_1 below x_1, y_2 above x_2, the straight line between them in between.
float float_linear_mapping(float input, float x_1, float x_2, float y_1, float y_2);
// Sum over len; len 0 gives 0/0.
float float_mean(const float* array, std::uint8_t len);
// Sum of squared differences from the mean over len - 1.
float float_variance(const float* array, std::uint8_t len);
// 1/sqrt(x); for x within +-1e-17 the bit-trick estimate, which stays finite.
float float_inv_sqrt(float x);
float fast_inv_sqrt(float x);
// The same rule in double precision, used by the vector norms.
double inv_sqrt(double x);

// A value counts as zero within +-1e-17.
bool counts_as_zero(double v);

}  // namespace posemill
