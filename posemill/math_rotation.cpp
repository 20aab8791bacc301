/*
 * Converts rotations between axis-angle, rotation vector, quaternion, rotation matrix and Euler
 * angles, all in radians. Axis-angle keeps the angle first, quaternions keep the scalar part
 * first, and euler3f holds the turns about z, y and x in that order. Where there is no direct
 * formula the functions are chained, for example matrix to quaternion to axis-angle to rotation
 * vector. axis_angle_regulator brings angle and axis to a standard form on the way to and from
 * rotation vectors; quaternions and matrices are used as given, without normalizing.
 */
#include "posemill/math_rotation.h"

#include <cmath>
#include <numbers>

#include "posemill/math_basic.h"
#include "posemill/math_vector.h"

namespace posemill {

namespace {

constexpr double kPi = std::numbers::pi;

bool all_zero(double x, double y, double z) {
  return counts_as_zero(x) && counts_as_zero(y) && counts_as_zero(z);
}

}  // namespace

void axis_angle_regulator(axis_angle4f& aa) {
  // Turning by -a about an axis equals turning by a about the opposite axis, so all four numbers
  // change sign together.
  if (aa[0] < 0.0) {
    for (double& e : aa) e = -e;
  }
  if (aa[0] > kPi) {
    // The same turn with an angle in [0, pi]: drop whole turns, then go the short way round.
    aa[0] = std::fmod(aa[0], 2.0 * kPi);
    if (aa[0] > kPi) {
      // An angle of 3.5 about z becomes about 2.783 about -z. An angle of 7 is already down to
      // about 0.717 after fmod and keeps its axis.
      aa[0] = 2.0 * kPi - aa[0];
      aa[1] = -aa[1];
      aa[2] = -aa[2];
      aa[3] = -aa[3];
    }
  }
  // Without a direction there is no rotation to keep: the angle is discarded and z serves as a
  // unit axis.
  if (all_zero(aa[1], aa[2], aa[3])) {
    aa = {0.0, 0.0, 0.0, 1.0};
    return;
  }
  vector3f axis{aa[1], aa[2], aa[3]};
  vector3f_normalize(axis);
  aa = {aa[0], axis[0], axis[1], axis[2]};
}

void axis_angle_to_rotation_vector(vector3f& phi, const axis_angle4f& axis_angle) {
  // Works on a copy, so the caller's value stays as it was and need not have a unit axis.
  axis_angle4f aa = axis_angle;
  axis_angle_regulator(aa);
  phi = {aa[0] * aa[1], aa[0] * aa[2], aa[0] * aa[3]};
}

void axis_angle_to_quat(quat4f& q, const axis_angle4f& aa) {
  // Expects a unit axis; it does not call the regulator, so a longer axis would give a quaternion
  // that is not of unit length.
  const double s = std::sin(aa[0] / 2.0);
  q = {std::cos(aa[0] / 2.0), aa[1] * s, aa[2] * s, aa[3] * s};
}

void axis_angle_to_dcm(dcm3f& dcm, const axis_angle4f& aa) {
  const double t = aa[0], x = aa[1], y = aa[2], z = aa[3];
  const double c = std::cos(t), s = std::sin(t), k = 1.0 - c;
  // Rodrigues' formula, which also needs a unit axis. A quarter turn about z gives the rows (0,
  // -1, 0), (1, 0, 0), (0, 0, 1).
  dcm = {{{x * x * k + c, x * y * k - z * s, x * z * k + y * s},
          {x * y * k + z * s, y * y * k + c, y * z * k - x * s},
          {x * z * k - y * s, y * z * k + x * s, z * z * k + c}}};
}

void rotation_vector_to_axis_angle(axis_angle4f& aa, const vector3f& phi) {
  // The length of phi is the angle and its direction the axis. The regulator makes the axis unit
  // length, shortens turns above pi, and maps a zero vector to angle 0 about z.
  aa = {vector3f_norm(phi), phi[0], phi[1], phi[2]};
  axis_angle_regulator(aa);
}

void rotation_vector_to_quat(quat4f& q, const vector3f& phi) {
  axis_angle4f aa;
  rotation_vector_to_axis_angle(aa, phi);
  axis_angle_to_quat(q, aa);
}

void rotation_vector_to_dcm(dcm3f& dcm, const vector3f& phi) {
  axis_angle4f aa;
  rotation_vector_to_axis_angle(aa, phi);
  axis_angle_to_dcm(dcm, aa);
}

void rotation_vector_z_to_dcm(dcm3f& dcm, double theta_z) {
  const double c = std::cos(theta_z), s = std::sin(theta_z);
  dcm = {{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
}

void quat_to_axis_angle(axis_angle4f& aa, const quat4f& q) {
  const double h = std::sqrt(q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // No axis can be derived from a vanishing vector part, so x is used with angle 0.
  if (counts_as_zero(h)) {
    aa = {0.0, 1.0, 0.0, 0.0};
    return;
  }
  // atan2 uses the ratio of h to q[0], so the scale of q drops out. A negative q[0] gives an angle
  // above pi, which quat_to_rotation_vector then shortens through the regulator.
  aa = {2.0 * std::atan2(h, q[0]), q[1] / h, q[2] / h, q[3] / h};
}

void quat_to_rotation_vector(vector3f& phi, const quat4f& q) {
  axis_angle4f aa;
  quat_to_axis_angle(aa, q);
  axis_angle_to_rotation_vector(phi, aa);
}

void tilt_quat_to_angle(double& theta_x, double& theta_y, const vector3f& q_tilt) {
  // q_tilt holds the scalar, x and y parts; a tilt has no z part. The angle is split over x and y
  // in proportion to them.
  const double h = std::hypot(q_tilt[1], q_tilt[2]);
  if (counts_as_zero(h)) {
    theta_x = 0.0;
    theta_y = 0.0;
    return;
  }
  const double tilt = 2.0 * std::atan2(h, q_tilt[0]);
  theta_x = q_tilt[1] * tilt / h;
  theta_y = q_tilt[2] * tilt / h;
}

// Uses the scalar and z parts alone, which gives the twist about z and disregards any tilt in q.
void torsion_quat_to_angle(double& theta_z, const quat4f& q) { theta_z = 2.0 * std::atan2(q[3], q[0]); }

void quat_to_dcm(dcm3f& dcm, const quat4f& q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  // Holds for a unit quaternion; the length is not divided out.
  dcm = {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (w * y + x * z)},
          {2 * (w * z + x * y), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
          {2 * (x * z - w * y), 2 * (w * x + y * z), 1 - 2 * (x * x + y * y)}}};
}

void quat_to_euler(euler3f& euler, const quat4f& q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  // a and b are the sine and cosine of the z angle, both times the cosine of the y angle. Their
  // root is therefore the size of that cosine, and atan2 with it keeps the y angle within
  // -pi/2..pi/2 without an asin that rounding could push out of range.
  const double a = 2 * (x * y + w * z), b = 1 - 2 * (y * y + z * z);
  euler = {std::atan2(a, b), std::atan2(-2 * (x * z - w * y), std::sqrt(a * a + b * b)),
           std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y))};
}

void dcm_to_quat(quat4f& q, const dcm3f& r) {
  const double trace = r[0][0] + r[1][1] + r[2][2];
  // Each branch takes the root for one component, with s four times its size, and divides by s.
  // Choosing by the trace and the largest diagonal element keeps s away from zero. A half turn
  // about x has the diagonal (1, -1, -1) and trace -1, so the next branch gets s = 4 and q = (0,
  // 1, 0, 0).
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(1.0 + trace);
    q = {s / 4, (r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]);
    q = {(r[2][1] - r[1][2]) / s, s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s};
  } else if (r[1][1] > r[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]);
    q = {(r[0][2] - r[2][0]) / s, (r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]);
    q = {(r[1][0] - r[0][1]) / s, (r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4};
  }
}

void dcm_to_axis_angle(axis_angle4f& aa, const dcm3f& dcm) {
  quat4f q;
  dcm_to_quat(q, dcm);
  quat_to_axis_angle(aa, q);
}

void dcm_to_rotation_vector(vector3f& phi, const dcm3f& dcm) {
  axis_angle4f aa;
  dcm_to_axis_angle(aa, dcm);
  axis_angle_to_rotation_vector(phi, aa);
}

void dcm_to_euler(euler3f& euler, const dcm3f& r) {
  // With the y angle at a quarter turn, r[0][0] and r[1][0] vanish, and the z and x angles can no
  // longer be told apart.
  euler = {std::atan2(r[1][0], r[0][0]),
           std::atan2(-r[2][0], std::sqrt(r[0][0] * r[0][0] + r[1][0] * r[1][0])),
           std::atan2(r[2][1], r[2][2])};
}

void dcm_to_euler_xyz(vector3f& xyz, const dcm3f& r) {
  // The same three angles as dcm_to_euler, stored in the order x, y, z.
  xyz = {std::atan2(r[2][1], r[2][2]),
         std::atan2(-r[2][0], std::sqrt(r[1][0] * r[1][0] + r[0][0] * r[0][0])),
         std::atan2(r[1][0], r[0][0])};
}

void euler_to_dcm(dcm3f& dcm, const euler3f& euler) {
  const double ca = std::cos(euler[0]), sa = std::sin(euler[0]);
  const double cb = std::cos(euler[1]), sb = std::sin(euler[1]);
  const double cr = std::cos(euler[2]), sr = std::sin(euler[2]);
  // The product Rz * Ry * Rx: a column vector is turned about x first and about z last.
  // dcm_to_euler reads its angles from the first column and the last row of this layout.
  dcm = {{{ca * cb, sb * sr * ca - cr * sa, sb * cr * ca + sa * sr},
          {cb * sa, sb * sr * sa + ca * cr, sb * cr * sa - ca * sr},
          {-sb, cb * sr, cb * cr}}};
}

void euler_to_quat(quat4f& q, const euler3f& euler) {
  const double cy = std::cos(euler[0] / 2), sy = std::sin(euler[0] / 2);
  const double cp = std::cos(euler[1] / 2), sp = std::sin(euler[1] / 2);
  const double cr = std::cos(euler[2] / 2), sr = std::sin(euler[2] / 2);
  // The same turn order as euler_to_dcm, built from half angles. A z angle of 90 degrees alone
  // gives about (0.707, 0, 0, 0.707).
  q = {cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
       cr * cp * sy - sr * sp * cy};
}

}  // namespace posemill
