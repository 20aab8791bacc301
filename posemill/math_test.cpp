/*
 * Checks the geodesy, rotation, matrix, vector and scalar helpers against hand-worked numbers and
 * against each other. The rotation tests mostly convert one turn by several routes and compare the
 * resulting matrices through a shared helper, which makes the sign of a quaternion irrelevant: q
 * and -q give the same matrix. Tests share only constants and that helper, so they can run alone
 * or in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "posemill/math_basic.h"
#include "posemill/math_geo.h"
#include "posemill/math_matrix.h"
#include "posemill/math_rotation.h"
#include "posemill/math_vector.h"

namespace posemill {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// The tolerance is absolute and applies to one element at a time. A tolerance of 0 demands equal
// values, though 0 and -0 still match; a NaN fails at any tolerance.
void expect_matrix_near(const matrix3f& a, const matrix3f& b, double tolerance) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "element " << r << "," << c;
}

TEST(MathGeo, ZeroOffsetGivesTheReferencePoint) {
  vector2l out;
  geo_reproject(out, {22.543210987654, 113.987654321012}, {0, 0});
  EXPECT_NEAR(out[0], 22.543210987654, 1e-12);
  EXPECT_NEAR(out[1], 113.987654321012, 1e-12);
}

TEST(MathGeo, ThousandMetresNorthAtTheEquator) {
  vector2l out;
  // The offset is {north, east} in metres. 0.0089832 degrees is the arc of 1000 m on a sphere of
  // radius about 6378 km: 1000 / 6378000 rad, times 180 / pi.
  geo_reproject(out, {0, 50}, {1000, 0});
  EXPECT_NEAR(out[0], 0.0089832, 1e-7);
  EXPECT_DOUBLE_EQ(out[1], 50);
}

TEST(MathGeo, ProjectUndoesReproject) {
  const vector2l ref{47.3, -122.2};
  vector2l point;
  geo_reproject(point, ref, {-350.5, 1234.25});
  vector2f local;
  geo_project(local, ref, point);
  EXPECT_NEAR(local[0], -350.5, 1e-3);
  EXPECT_NEAR(local[1], 1234.25, 1e-3);
  // The distance must equal the length of the offset, about 1283.05 m, to within a millimetre.
  EXPECT_NEAR(geo_get_distance(ref, point), std::hypot(-350.5, 1234.25), 1e-3);
}

TEST(MathRotation, EulerOfZeroIsTheIdentity) {
  dcm3f dcm;
  euler_to_dcm(dcm, {0, 0, 0});
  matrix3f eye;
  matrix3f_eye(eye);
  expect_matrix_near(dcm, eye, 0);
}

TEST(MathRotation, XyzAnglesOfAComposedMatrix) {
  dcm3f dcm;
  // The input order is yaw, pitch, roll, while dcm_to_euler_xyz gives roll, pitch, yaw. The 30
  // degrees therefore go in first and come out last.
  euler_to_dcm(dcm, {30 * kDeg, 10 * kDeg, 5 * kDeg});
  vector3f xyz;
  dcm_to_euler_xyz(xyz, dcm);
  EXPECT_NEAR(xyz[0], 5 * kDeg, 1e-12);
  EXPECT_NEAR(xyz[1], 10 * kDeg, 1e-12);
  EXPECT_NEAR(xyz[2], 30 * kDeg, 1e-12);
  euler3f euler;
  dcm_to_euler(euler, dcm);
  EXPECT_NEAR(euler[0], 30 * kDeg, 1e-12);
  EXPECT_NEAR(euler[2], 5 * kDeg, 1e-12);
}

TEST(MathRotation, QuarterTurnAboutZTakesXToY) {
  dcm3f dcm;
  axis_angle_to_dcm(dcm, {kPi / 2, 0, 0, 1});
  vector3f out;
  matrix3f_multi_vector3f(out, dcm, {1, 0, 0});
  // cos(pi / 2) in double is about 6e-17 rather than 0, hence a small tolerance instead of
  // equality.
  EXPECT_NEAR(out[0], 0, 1e-15);
  EXPECT_NEAR(out[1], 1, 1e-15);
  EXPECT_NEAR(out[2], 0, 1e-15);
}

// Every road from Euler angles to a matrix must give the same matrix.
TEST(MathRotation, ConversionsAgree) {
  // The pitch lies within a quarter turn of 0, and yaw and roll within half a turn, so the triple
  // can be recovered uniquely. A larger pitch would come back as another triple for the same turn
  // and fail the last check.
  const euler3f euler{-2.1, 0.4, 1.3};
  dcm3f from_euler, from_quat, from_rotation_vector, from_axis_angle;
  euler_to_dcm(from_euler, euler);
  quat4f q;
  euler_to_quat(q, euler);
  quat_to_dcm(from_quat, q);
  expect_matrix_near(from_quat, from_euler, 1e-12);

  vector3f phi;
  quat_to_rotation_vector(phi, q);
  rotation_vector_to_dcm(from_rotation_vector, phi);
  expect_matrix_near(from_rotation_vector, from_euler, 1e-12);

  axis_angle4f aa;
  dcm_to_axis_angle(aa, from_euler);
  axis_angle_to_dcm(from_axis_angle, aa);
  expect_matrix_near(from_axis_angle, from_euler, 1e-12);

  euler3f back;
  quat_to_euler(back, q);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], euler[i], 1e-12);

  // dcm_to_quat through each of its four branches.
  for (const euler3f& e : {euler3f{0.1, 0.2, 0.3}, euler3f{0, 0, 3.0}, euler3f{0, 3.0, 0}, euler3f{3.0, 0, 0}}) {
    // A turn of 3.0 about a single axis has trace 1 + 2 cos 3.0, about -0.98, and w = cos 1.5,
    // about 0.07, so the component of that axis is the largest: z, y, then x. In the first triple
    // w is the largest.
    dcm3f dcm, again;
    euler_to_dcm(dcm, e);
    quat4f qq;
    dcm_to_quat(qq, dcm);
    quat_to_dcm(again, qq);
    expect_matrix_near(again, dcm, 1e-12);
  }
}

TEST(MathRotation, RegulatorKeepsTheTurn) {
  struct Case {
    axis_angle4f in;
    axis_angle4f expected;
  };
  const Case cases[] = {
      {{-1.0, 0, 0, 2}, {1.0, 0, 0, -1}},              // negative angle: angle and axis negated, axis normalised
      {{1.5 * kPi, 0, 0, 1}, {0.5 * kPi, 0, 0, -1}},    // beyond pi: the short way round
      {{2.0 * kPi + 0.25, 1, 0, 0}, {0.25, 1, 0, 0}},   // whole turns dropped
      {{0.7, 0, 0, 0}, {0, 0, 0, 1}},                   // null axis
  };
  for (const Case& c : cases) {
    // The regulator rewrites its argument, so it works on a copy of the const row.
    axis_angle4f aa = c.in;
    axis_angle_regulator(aa);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(aa[i], c.expected[i], 1e-12) << "element " << i;
  }
}

TEST(MathRotation, TiltAndTorsionAngles) {
  // The outputs start at 1, so the zeros below show that they are written for the identity
  // quaternion too.
  double tx = 1, ty = 1;
  tilt_quat_to_angle(tx, ty, {1, 0, 0});
  EXPECT_EQ(tx, 0);
  EXPECT_EQ(ty, 0);
  // A quaternion holds half the angle: cos 0.3 and sin 0.3 stand for a turn of 0.6, and 0.2 below
  // for 0.4.
  tilt_quat_to_angle(tx, ty, {std::cos(0.3), std::sin(0.3), 0});
  EXPECT_NEAR(tx, 0.6, 1e-12);
  double tz;
  torsion_quat_to_angle(tz, {std::cos(0.2), 0, 0, std::sin(0.2)});
  EXPECT_NEAR(tz, 0.4, 1e-12);
  dcm3f rz, expected;
  rotation_vector_z_to_dcm(rz, 0.4);
  axis_angle_to_dcm(expected, {0.4, 0, 0, 1});
  expect_matrix_near(rz, expected, 1e-15);
}

TEST(MathMatrix, InverseAndSingularFallback) {
  matrix3f m, inverse, product, eye;
  matrix3f_set_value(m, 2, 0, 1, 1, 3, 0, 0, 1, 4);
  get_matrix3f_inverse(inverse, m);
  matrix3f_multi_matrix3f(product, m, inverse);
  matrix3f_eye(eye);
  expect_matrix_near(product, eye, 1e-12);

  // Singular: the adjugate times -1000000.
  matrix3f singular, adjugate_scaled;
  // The second row is twice the first, so the determinant is 0.
  matrix3f_set_value(singular, 1, 2, 3, 2, 4, 6, 1, 0, 1);
  get_matrix3f_inverse(adjugate_scaled, singular);
  EXPECT_DOUBLE_EQ(adjugate_scaled[0][0], (4 * 1 - 6 * 0) * -1e6);
  // This element tells the adjugate from the untransposed cofactors: the adjugate has 2 at [2][1],
  // whereas the cofactor at row 2, column 1 is -(1 * 6 - 3 * 2) = 0.
  EXPECT_DOUBLE_EQ(adjugate_scaled[2][1], (2 * 1 - 1 * 0) * -1e6);

  matrix2f m2, inv2;
  // The determinant is 4 * 6 - 7 * 2 = 10, so the first row of the inverse is 6 / 10 and -7 / 10.
  matrix2f_set_value(m2, 4, 7, 2, 6);
  get_matrix2f_inverse(inv2, m2);
  EXPECT_NEAR(inv2[0][0], 0.6, 1e-12);
  EXPECT_NEAR(inv2[0][1], -0.7, 1e-12);
  matrix2f_set_value(m2, 1, 1, 1, 1);
  get_matrix2f_inverse(inv2, m2);
  EXPECT_DOUBLE_EQ(inv2[0][0], -1e6);

  matrix3f t;
  get_matrix3f_transpose(t, m);
  take_matrix3f_transpose(t);
  expect_matrix_near(t, m, 0);
  vector3f row_times;
  // The vector stands on the left as a row: 1*2 + 2*1 + 3*0 = 4. With the matrix on the left the
  // first element would be 5.
  vector3f_multi_matrix3f(row_times, {1, 2, 3}, m);
  EXPECT_EQ(row_times, (vector3f{4, 9, 13}));
}

TEST(MathVector, NormsAndProducts) {
  vector3f v{3, 4, 12};
  EXPECT_DOUBLE_EQ(vector3f_norm(v), 13);
  vector3f_resize(v, 26);
  EXPECT_EQ(v, (vector3f{6, 8, 24}));
  vector3f zero;
  vector3f_zero(zero);
  // Resizing a null vector must leave it null instead of dividing by its length.
  vector3f_resize(zero, 5);
  EXPECT_EQ(zero, (vector3f{0, 0, 0}));
  vector3f cross;
  vector3f_cross_product(cross, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(cross, (vector3f{0, 0, 1}));
  EXPECT_EQ(vector2f_cross_product({1, 2}, {3, 4}), -2);
  vector4f q{1, 1, 1, 1};
  vector4f_normalize(q);
  EXPECT_DOUBLE_EQ(q[0], 0.5);
  EXPECT_TRUE(std::isfinite(vector3f_inv_norm(zero)));
}

TEST(MathBasic, ScalarHelpers) {
  EXPECT_TRUE(std::isfinite(float_inv_sqrt(0.0f)));
  EXPECT_FLOAT_EQ(float_inv_sqrt(4.0f), 0.5f);
  EXPECT_NEAR(fast_inv_sqrt(4.0f), 0.5f, 1e-4);
  // Inputs outside 0 to 10 are held at the ends of the output range; inside it, 2.5 gives 5 + 2.5
  // / 10 * 10 = 7.5.
  EXPECT_FLOAT_EQ(float_linear_mapping(-1, 0, 10, 5, 15), 5);
  EXPECT_FLOAT_EQ(float_linear_mapping(2.5, 0, 10, 5, 15), 7.5);
  EXPECT_FLOAT_EQ(float_linear_mapping(11, 0, 10, 5, 15), 15);
  const float values[] = {1, 2, 3, 4};
  EXPECT_FLOAT_EQ(float_mean(values, 4), 2.5f);
  // The squared deviations from 2.5 sum to 5 and are divided by n - 1 = 3, not by n.
  EXPECT_FLOAT_EQ(float_variance(values, 4), 5.0f / 3.0f);
  EXPECT_TRUE(std::isnan(float_mean(values, 0)));
}

}  // namespace
}  // namespace posemill
