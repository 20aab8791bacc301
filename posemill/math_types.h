#pragma once
// Fixed-size arrays of the position calculator's numeric library.
//
// The element type is double although the names end in "f": at a gimbal pitch of exactly -90
// degrees the single-precision value of pi/180 lands just past the pole, and roll and yaw then
// come out turned by 180 degrees. Carrying every rotation in double keeps the down view exact.

#include <array>

namespace posemill {

using vector2f = std::array<double, 2>;
using vector3f = std::array<double, 3>;
using vector4f = std::array<double, 4>;
using vector2l = std::array<double, 2>;  // latitude, longitude in degrees

using matrix2f = std::array<vector2f, 2>;  // row-major
using matrix3f = std::array<vector3f, 3>;  // row-major: m[r][c]

using dcm3f = matrix3f;          // body-frame vector in, navigation-frame vector out
using euler3f = vector3f;        // yaw, pitch, roll in radians
using quat4f = vector4f;         // w, x, y, z
using axis_angle4f = vector4f;   // angle in radians, then axis x, y, z

}  // namespace posemill
