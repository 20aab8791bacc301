#pragma once
// Conversions between axis-angle, rotation vector, quaternion, direction cosine matrix and Euler
// angles. Angles in radians; right-handed active rotations (a positive turn about z takes x
// towards y). Euler angles are (yaw, pitch, roll) for Rz(yaw) Ry(pitch) Rx(roll).

#include "posemill/math_types.h"

namespace posemill {

// Negative angles become positive (axis negated), angles above pi are brought into [0, pi],
// a null axis becomes angle 0 about z, any other axis is normalised.
void axis_angle_regulator(axis_angle4f& axis_angle);
void axis_angle_to_rotation_vector(vector3f& phi, const axis_angle4f& axis_angle);
void axis_angle_to_quat(quat4f& q, const axis_angle4f& axis_angle);
// The axis is used as given, not normalised.
void axis_angle_to_dcm(dcm3f& dcm, const axis_angle4f& axis_angle);

void rotation_vector_to_axis_angle(axis_angle4f& axis_angle, const vector3f& phi);
void rotation_vector_to_quat(quat4f& q, const vector3f& phi);
void rotation_vector_to_dcm(dcm3f& dcm, const vector3f& phi);
void rotation_vector_z_to_dcm(dcm3f& dcm, double theta_z);

void quat_to_axis_angle(axis_angle4f& axis_angle, const quat4f& q);
void quat_to_rotation_vector(vector3f& phi, const quat4f& q);
// q_tilt holds (w, x, y) of a rotation about a horizontal axis.
void tilt_quat_to_angle(double& theta_x, double& theta_y, const vector3f& q_tilt);
void torsion_quat_to_angle(double& theta_z, const quat4f& q_torsion);
void quat_to_dcm(dcm3f& dcm, const quat4f& q);
void quat_to_euler(euler3f& euler, const quat4f& q);

void dcm_to_quat(quat4f& q, const dcm3f& dcm);
void dcm_to_axis_angle(axis_angle4f& axis_angle, const dcm3f& dcm);
void dcm_to_rotation_vector(vector3f& phi, const dcm3f& dcm);
void dcm_to_euler(euler3f& euler, const dcm3f& dcm);
// Angles about x, y, z (roll, pitch, yaw) of a matrix Rz(z) Ry(y) Rx(x).
void dcm_to_euler_xyz(vector3f& xyz, const dcm3f& dcm);

void euler_to_dcm(dcm3f& dcm, const euler3f& euler);
void euler_to_quat(quat4f& q, const euler3f& euler);

}  // namespace posemill
