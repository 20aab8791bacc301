/*
 * Defines the element-wise operations, transposes and products once as templates over the size N,
 * then binds each to fixed-size names for 2x2 and 3x3 use. Results go to a reference argument that
 * comes first, or the matrix is changed in place; the determinants return theirs. Whether an
 * output may also be an input depends on the operation: the element-wise ones allow it, while the
 * products and get_transpose need a separate output.
 */
#pragma once
// 2x2 and 3x3 row-major matrices. Each named operation (matrix3f_add, ...) is the generic
// operation below taken at that size; determinants and inverses are written out per size.

#include <array>
#include <cstddef>

#include "posemill/math_types.h"

namespace posemill {
namespace matrix_ops {

// The outer index is the row, so m[r][c] is row r, column c.
template <std::size_t N>
using mat = std::array<std::array<double, N>, N>;
template <std::size_t N>
using vec = std::array<double, N>;

template <std::size_t N>
void zero(mat<N>& m) {
  for (auto& row : m) row.fill(0.0);
}

template <std::size_t N>
void eye(mat<N>& m) {
  // Clearing first matters because the loop below writes the diagonal alone.
  zero<N>(m);
  for (std::size_t i = 0; i < N; ++i) m[i][i] = 1.0;
}

template <std::size_t N>
void copy(mat<N>& dest, const mat<N>& src) { dest = src; }

template <std::size_t N>
void add(mat<N>& m_out, const mat<N>& a, const mat<N>& b) {
  // Each element depends on the same position of the inputs, so m_out may be a or b.
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) m_out[r][c] = a[r][c] + b[r][c];
}

template <std::size_t N>
void add3(mat<N>& m_out, const mat<N>& a, const mat<N>& b, const mat<N>& d) {
  // One pass with no intermediate matrix; m_out may be any of the three inputs.
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) m_out[r][c] = a[r][c] + b[r][c] + d[r][c];
}

template <std::size_t N>
void sub(mat<N>& m_out, const mat<N>& a, const mat<N>& b) {
  // The order counts: b is taken from a.
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) m_out[r][c] = a[r][c] - b[r][c];
}

template <std::size_t N>
void scale(mat<N>& m, double factor) {
  // Changes m itself; multi_scaler below leaves its input alone unless both arguments are the same
  // matrix.
  for (auto& row : m)
    for (double& e : row) e *= factor;
}

template <std::size_t N>
void multi_scaler(mat<N>& m_out, const mat<N>& m_in, double scaler) {
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) m_out[r][c] = m_in[r][c] * scaler;
}

template <std::size_t N>
void get_transpose(mat<N>& dest, const mat<N>& src) {
  // dest must not be src: writing [0][1] first would destroy the value that [1][0] needs later.
  // take_transpose covers the in-place case.
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) dest[r][c] = src[c][r];
}

template <std::size_t N>
void take_transpose(mat<N>& m) {
  // The copy keeps the old elements readable while m is overwritten.
  const mat<N> src = m;
  get_transpose<N>(m, src);
}

template <std::size_t N>
void multi_matrix(mat<N>& m_out, const mat<N>& a_in, const mat<N>& b_in) {
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) {
      double sum = 0.0;
      for (std::size_t k = 0; k < N; ++k) sum += a_in[r][k] * b_in[k][c];
      // m_out must be neither input: [0][0] is stored here, and the next column still reads
      // a_in[0][0].
      m_out[r][c] = sum;
    }
}

template <std::size_t N>
void multi_vector(vec<N>& v_out, const mat<N>& m, const vec<N>& v) {
  for (std::size_t r = 0; r < N; ++r) {
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i) sum += m[r][i] * v[i];
    // v_out must not be v, since later rows read all of v again.
    v_out[r] = sum;
  }
}

template <std::size_t N>
void outer_product(mat<N>& m_out, const vec<N>& v_in1, const vec<N>& v_in2) {
  // Column times row: (1, 2) and (3, 4) give the rows (3, 4) and (6, 8).
  for (std::size_t r = 0; r < N; ++r)
    for (std::size_t c = 0; c < N; ++c) m_out[r][c] = v_in1[r] * v_in2[c];
}

}  // namespace matrix_ops

// These names are references to one instantiation each, so they are called like plain functions
// and the size is fixed by the name, not deduced from the arguments. inline lets the header be
// included in several source files with a single definition of each name.
inline constexpr auto& matrix2f_zero = matrix_ops::zero<2>;
inline constexpr auto& matrix3f_zero = matrix_ops::zero<3>;
inline constexpr auto& matrix2f_eye = matrix_ops::eye<2>;
inline constexpr auto& matrix3f_eye = matrix_ops::eye<3>;
inline constexpr auto& matrix2f_copy = matrix_ops::copy<2>;
inline constexpr auto& matrix3f_copy = matrix_ops::copy<3>;
inline constexpr auto& matrix2f_add = matrix_ops::add<2>;
inline constexpr auto& matrix3f_add = matrix_ops::add<3>;
// Three-term addition is bound for 3x3 alone; a 2x2 version would need its own line here.
inline constexpr auto& matrix3f_add3 = matrix_ops::add3<3>;
inline constexpr auto& matrix2f_sub = matrix_ops::sub<2>;
inline constexpr auto& matrix3f_sub = matrix_ops::sub<3>;
inline constexpr auto& matrix2f_scale = matrix_ops::scale<2>;
inline constexpr auto& matrix3f_scale = matrix_ops::scale<3>;
inline constexpr auto& matrix2f_multi_scaler = matrix_ops::multi_scaler<2>;
inline constexpr auto& matrix3f_multi_scaler = matrix_ops::multi_scaler<3>;
inline constexpr auto& get_matrix2f_transpose = matrix_ops::get_transpose<2>;
inline constexpr auto& get_matrix3f_transpose = matrix_ops::get_transpose<3>;
inline constexpr auto& take_matrix2f_transpose = matrix_ops::take_transpose<2>;
inline constexpr auto& take_matrix3f_transpose = matrix_ops::take_transpose<3>;
inline constexpr auto& matrix2f_multi_matrix2f = matrix_ops::multi_matrix<2>;
inline constexpr auto& matrix3f_multi_matrix3f = matrix_ops::multi_matrix<3>;
inline constexpr auto& matrix2f_multi_vector2f = matrix_ops::multi_vector<2>;
inline constexpr auto& matrix3f_multi_vector3f = matrix_ops::multi_vector<3>;
// The second vector is the transposed one, so its elements run along the columns of the result.
inline constexpr auto& vector2f_multi_vector2f_transpose = matrix_ops::outer_product<2>;
inline constexpr auto& vector3f_multi_vector3f_transpose = matrix_ops::outer_product<3>;

// Elements in row order, first row first.
void matrix2f_set_value(matrix2f& m, double m00, double m01, double m10, double m11);
void matrix3f_set_value(matrix3f& m, double m00, double m01, double m02, double m10, double m11,
                        double m12, double m20, double m21, double m22);

double matrix2f_det(const matrix2f& m);
double matrix3f_det(const matrix3f& m);  // expansion along row 0

// Adjugate times 1/det; a determinant within 1e-6 of zero scales by +1e6 (above 0) or -1e6.
void get_matrix2f_inverse(matrix2f& dest, const matrix2f& src);
void get_matrix3f_inverse(matrix3f& dest, const matrix3f& src);

// v_out(i) = sum over k of v(k) m(k, i)
void vector3f_multi_matrix3f(vector3f& v_out, const vector3f& v, const matrix3f& m);

}  // namespace posemill
