/*
 * Holds the matrix operations that are written out per size: setting elements, determinants,
 * inverses and the row-vector product. Both inverses pass their determinant through inverse_scale
 * and multiply the adjugate by the result, so a singular matrix yields large finite numbers and no
 * failure is signalled.
 */
#include "posemill/math_matrix.h"

namespace posemill {

namespace {

constexpr double kDetBound = static_cast<double>(1e-6f);
constexpr double kFallbackScale = 1000000.0;

double inverse_scale(double det) {
  // A determinant of 5e-7 scales by 1e6, not by its true reciprocal 2e6. Exactly 0 falls to the
  // next line and scales by -1e6.
  if (det > 0.0 && det < kDetBound) return kFallbackScale;
  if (det > -kDetBound && det <= 0.0) return -kFallbackScale;
  return 1.0 / det;
}

}  // namespace

void matrix2f_set_value(matrix2f& m, double m00, double m01, double m10, double m11) {
  m = {{{m00, m01}, {m10, m11}}};
}

void matrix3f_set_value(matrix3f& m, double m00, double m01, double m02, double m10, double m11,
                        double m12, double m20, double m21, double m22) {
  m = {{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

double matrix2f_det(const matrix2f& m) { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }

double matrix3f_det(const matrix3f& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

void get_matrix2f_inverse(matrix2f& dest, const matrix2f& src) {
  const double s = inverse_scale(matrix2f_det(src));
  // The right side is complete before it is assigned, so dest may be the same matrix as src.
  dest = {{{src[1][1] * s, -src[0][1] * s}, {-src[1][0] * s, src[0][0] * s}}};
}

void get_matrix3f_inverse(matrix3f& dest, const matrix3f& m) {
  const double s = inverse_scale(matrix3f_det(m));
  // Written element by element while m is still being read, so dest and m must be different
  // matrices.
  dest[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * s;
  dest[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * s;
  dest[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * s;
  dest[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * s;
  dest[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * s;
  dest[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * s;
  dest[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * s;
  dest[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * s;
  dest[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * s;
}

void vector3f_multi_matrix3f(vector3f& v_out, const vector3f& v, const matrix3f& m) {
  // v is read again for each i, so v_out must not be v.
  for (int i = 0; i < 3; ++i) v_out[i] = v[0] * m[0][i] + v[1] * m[1][i] + v[2] * m[2][i];
}

}  // namespace posemill
