/*
 * Implements vector arithmetic once, as templates on the length, and publishes it under names
 * fixed to one size. Results go into objects the caller owns, and no state is kept. The length
 * functions build on each other: norm and inv_norm take the dot product of a vector with itself,
 * and normalize and resize turn those into a factor for scale. A change to a template therefore
 * reaches each size and each function built on it.
 */
#pragma once
// 2-, 3- and 4-element vectors. Each named operation (vector3f_add, ...) is the one generic
// operation below taken at that size.

#include <array>
#include <cmath>
#include <cstddef>

#include "posemill/math_basic.h"
#include "posemill/math_types.h"

namespace posemill {
namespace vector_ops {

// This is the same type as the vectorNf, quat4f and euler3f aliases of matching length, so they
// pass without conversion, and the compiler cannot tell a quaternion from a plain 4-vector.
template <std::size_t N>
using vec = std::array<double, N>;

template <std::size_t N>
void zero(vec<N>& v) { v.fill(0.0); }

template <std::size_t N>
void copy(vec<N>& dest, const vec<N>& src) { dest = src; }

// Element i of the result depends only on element i of the inputs, so v_out may be the same object
// as a or b. The same holds for add3, sub and multi_scaler.
template <std::size_t N>
void add(vec<N>& v_out, const vec<N>& a, const vec<N>& b) {
  for (std::size_t i = 0; i < N; ++i) v_out[i] = a[i] + b[i];
}

template <std::size_t N>
void add3(vec<N>& v_out, const vec<N>& a, const vec<N>& b, const vec<N>& c) {
  for (std::size_t i = 0; i < N; ++i) v_out[i] = a[i] + b[i] + c[i];
}

template <std::size_t N>
void sub(vec<N>& v_out, const vec<N>& a, const vec<N>& b) {
  for (std::size_t i = 0; i < N; ++i) v_out[i] = a[i] - b[i];
}

template <std::size_t N>
void scale(vec<N>& v, double factor) {
  for (double& e : v) e *= factor;
}

template <std::size_t N>
void multi_scaler(vec<N>& v_out, const vec<N>& v_in, double scaler) {
  for (std::size_t i = 0; i < N; ++i) v_out[i] = v_in[i] * scaler;
}

template <std::size_t N>
double dot_product(const vec<N>& a, const vec<N>& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) sum += a[i] * b[i];
  return sum;
}

// The squares are summed without prior scaling, so elements beyond about 1e154 overflow to an
// infinite length.
template <std::size_t N>
double norm(const vec<N>& v) { return std::sqrt(dot_product<N>(v, v)); }

// What a null vector gives is decided by inv_sqrt, as no check is made here.
template <std::size_t N>
double inv_norm(const vec<N>& v) { return inv_sqrt(dot_product<N>(v, v)); }

// A null vector stays null as long as inv_sqrt(0) is finite, because 0 times a finite factor is 0.
template <std::size_t N>
void normalize(vec<N>& v) { scale<N>(v, inv_norm<N>(v)); }

// Scales v to the length tgt_norm; a null vector or a length not above 0 is left alone.
template <std::size_t N>
void resize(vec<N>& v, double tgt_norm) {
  const double length = norm<N>(v);
  // The negated comparison is also true for a NaN length, so a vector holding a NaN returns
  // unchanged. The test must come before the division below.
  if (counts_as_zero(length) || !(length > 0.0)) return;
  // Length 13 resized to 26 gives the factor 2. A negative tgt_norm reverses the direction.
  scale<N>(v, tgt_norm / length);
}

}  // namespace vector_ops

inline void vector2f_set_value(vector2f& v, double v0, double v1) { v = {v0, v1}; }
inline void vector3f_set_value(vector3f& v, double v0, double v1, double v2) { v = {v0, v1, v2}; }
inline void vector4f_set_value(vector4f& v, double v0, double v1, double v2, double v3) {
  v = {v0, v1, v2, v3};
}

// These names are references to ordinary functions of one size, so arguments may be braced lists
// such as {1, 0, 0}, from which a template could not deduce N. Being inline, they can be defined
// in a header included by many sources.
inline constexpr auto& vector2f_zero = vector_ops::zero<2>;
inline constexpr auto& vector3f_zero = vector_ops::zero<3>;
inline constexpr auto& vector4f_zero = vector_ops::zero<4>;
inline constexpr auto& vector2f_copy = vector_ops::copy<2>;
inline constexpr auto& vector3f_copy = vector_ops::copy<3>;
inline constexpr auto& vector4f_copy = vector_ops::copy<4>;
inline constexpr auto& vector2f_add = vector_ops::add<2>;
inline constexpr auto& vector3f_add = vector_ops::add<3>;
inline constexpr auto& vector4f_add = vector_ops::add<4>;
inline constexpr auto& vector2f_add3 = vector_ops::add3<2>;
inline constexpr auto& vector3f_add3 = vector_ops::add3<3>;
inline constexpr auto& vector2f_sub = vector_ops::sub<2>;
inline constexpr auto& vector3f_sub = vector_ops::sub<3>;
inline constexpr auto& vector4f_sub = vector_ops::sub<4>;
inline constexpr auto& vector2f_scale = vector_ops::scale<2>;
inline constexpr auto& vector3f_scale = vector_ops::scale<3>;
inline constexpr auto& vector4f_scale = vector_ops::scale<4>;
inline constexpr auto& vector2f_multi_scaler = vector_ops::multi_scaler<2>;
inline constexpr auto& vector3f_multi_scaler = vector_ops::multi_scaler<3>;
inline constexpr auto& vector4f_multi_scaler = vector_ops::multi_scaler<4>;
inline constexpr auto& vector2f_norm = vector_ops::norm<2>;
inline constexpr auto& vector3f_norm = vector_ops::norm<3>;
inline constexpr auto& vector4f_norm = vector_ops::norm<4>;
inline constexpr auto& vector2f_inv_norm = vector_ops::inv_norm<2>;
inline constexpr auto& vector3f_inv_norm = vector_ops::inv_norm<3>;
inline constexpr auto& vector4f_inv_norm = vector_ops::inv_norm<4>;
inline constexpr auto& vector2f_normalize = vector_ops::normalize<2>;
inline constexpr auto& vector3f_normalize = vector_ops::normalize<3>;
inline constexpr auto& vector4f_normalize = vector_ops::normalize<4>;
inline constexpr auto& vector2f_resize = vector_ops::resize<2>;
inline constexpr auto& vector3f_resize = vector_ops::resize<3>;
inline constexpr auto& vector2f_dot_product = vector_ops::dot_product<2>;
inline constexpr auto& vector3f_dot_product = vector_ops::dot_product<3>;

// a(0) b(1) - a(1) b(0)
inline double vector2f_cross_product(const vector2f& a, const vector2f& b) {
  // The sign gives the sense of the turn from a to b: (1, 2) and (3, 4) give 4 - 6 = -2, a
  // clockwise turn with x right and y up.
  return a[0] * b[1] - a[1] * b[0];
}

inline void vector3f_cross_product(vector3f& v_out, const vector3f& a, const vector3f& b) {
  // The right side is complete before it is assigned, so v_out may also be a or b.
  v_out = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace posemill
