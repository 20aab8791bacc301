/*
 * Computes where a lens of a multi-camera payload is and how it is oriented, from the drone pose,
 * the gimbal angles and the mounting offsets. The constructors store the model and two offset
 * vectors, which getPose and its helpers only read. Position and attitude take separate paths: the
 * lens offset is turned by gimbal yaw and full drone attitude and then shifts the coordinates,
 * while the attitude is a product of drone yaw, gimbal and mounting matrices. Angles enter and
 * leave in degrees and are radians in between.
 */
#include "posemill/pos_cal.h"

#include <QSettings>
#include <QtGlobal>
#include <numbers>

#include "posemill/math_geo.h"
#include "posemill/math_matrix.h"
#include "posemill/math_rotation.h"
#include "posemill/math_vector.h"

namespace posemill {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// axis_angle_to_dcm does not normalise the axis, so x, y, z must form a unit vector.
void turn_about(matrix3f& out, double x, double y, double z, double degrees) {
  axis_angle_to_dcm(out, axis_angle4f{degrees * kDegToRad, x, y, z});
}

// Applied to a column vector, c acts first and a last.
void product3(matrix3f& out, const matrix3f& a, const matrix3f& b, const matrix3f& c) {
  matrix3f ab;
  matrix3f_multi_matrix3f(ab, a, b);
  matrix3f_multi_matrix3f(out, ab, c);
}

// The turns about the body axes x, y and z by the given degrees.
struct AxisTurns {
  matrix3f x, y, z;
};

AxisTurns axis_turns(double x, double y, double z) {
  AxisTurns r;
  turn_about(r.x, 1, 0, 0, x);
  turn_about(r.y, 0, 1, 0, y);
  turn_about(r.z, 0, 0, 1, z);
  return r;
}

}  // namespace

PosCal::PosCal(Model model, const float down2pos[3], const float front2down[3]) : model_(model) {
  vector3f_set_value(down2Pos_, down2pos[0], down2pos[1], down2pos[2]);
  vector3f_set_value(front2Down_, front2down[0], front2down[1], front2down[2]);
}

// A key that is absent reads as 0, so an empty configuration gives null offsets and model 0.
PosCal::PosCal(const QString& path) {
  QSettings config(path, QSettings::IniFormat);
  auto value = [&config](const char* key) { return config.value(key, 0).toFloat(); };
  vector3f_set_value(down2Pos_, value("Offset/downToPos.x"), value("Offset/downToPos.y"),
                     value("Offset/downToPos.z"));
  vector3f_set_value(front2Down_, value("Offset/frontToDown.x"), value("Offset/frontToDown.y"),
                     value("Offset/frontToDown.z"));
  model_ = static_cast<Model>(config.value("Info/Model", 0).toInt());
}

// Turns an id counted from 1 into one counted from 0; 0 itself wraps round to 255.
std::uint8_t PosCal::convertCamerId(std::uint8_t camera_id) { return static_cast<std::uint8_t>(camera_id - 1); }

// The id is unsigned, so an upper bound is enough. mountingAngles relies on this check before it
// indexes its tables.
bool PosCal::hasLens(std::uint8_t id) const {
  switch (model_) {
    case SINGLE_CAMERA:
    case FIVE_CAMERA:
    case FIVE_CAMERA2:
      return id <= Left;
    case TRIPLE_CAMERA:
      return id <= J706_LEFT;
    default:
      return false;
  }
}

// The three variants differ only in the order of the turns, and the name lists them from first
// applied to last: here x, then y, then z.
void PosCal::calc_dcm_by_xyz_euler(matrix3f& out, double x, double y, double z) {
  const AxisTurns r = axis_turns(x, y, z);
  product3(out, r.z, r.y, r.x);
}

void PosCal::calc_dcm_by_yxz_euler(matrix3f& out, double x, double y, double z) {
  const AxisTurns r = axis_turns(x, y, z);
  product3(out, r.z, r.x, r.y);
}

void PosCal::calc_dcm_by_zyx_euler(matrix3f& out, double x, double y, double z) {
  const AxisTurns r = axis_turns(x, y, z);
  product3(out, r.x, r.y, r.z);
}

// Inputs are in degrees in the order roll, pitch, yaw; the result has the same order but is in
// radians. Of drone_rpy only the yaw is used. With a null mounting and level gimbal, drone yaw 30
// and gimbal yaw 10 give a camera yaw of 40.
void PosCal::calc_camera_rpy(vector3f& camera_rpy, const vector3f& gimbal_rpy, const vector3f& drone_rpy,
                             const vector3f& camera_in_gimbal) {
  matrix3f mounting, gimbal, drone_yaw, yg, camera;
  calc_dcm_by_xyz_euler(mounting, camera_in_gimbal[0], camera_in_gimbal[1], camera_in_gimbal[2]);
  calc_dcm_by_yxz_euler(gimbal, gimbal_rpy[0], gimbal_rpy[1], gimbal_rpy[2]);
  euler_to_dcm(drone_yaw, euler3f{drone_rpy[2] * kDegToRad, 0.0, 0.0});
  matrix3f_multi_matrix3f(yg, drone_yaw, gimbal);
  matrix3f_multi_matrix3f(camera, yg, mounting);
  dcm_to_euler_xyz(camera_rpy, camera);
}

void PosCal::_getSensorPosInBody(vector3f& v, std::uint8_t id) const {
  const vector3f& d = down2Pos_;
  const vector3f& f = front2Down_;
  vector3f_zero(v);
  switch (model_) {
    case SINGLE_CAMERA:
    case FIVE_CAMERA:
    case FIVE_CAMERA2:
      switch (id) {
        // The side lenses share one offset turned about z in quarter turns: with f = (0.1, 0, 0)
        // the Front lens sits at +x, Right at +y, Back at -x and Left at -y from the Down lens.
        // The z part is the same for all four.
        case Front: v = {d[0] + f[0], d[1] + f[1], d[2] + f[2]}; break;
        case Right: v = {d[0] - f[1], d[1] + f[0], d[2] + f[2]}; break;
        case Down: v = d; break;
        case Back: v = {d[0] - f[0], d[1] - f[1], d[2] + f[2]}; break;
        case Left: v = {d[0] + f[1], d[1] - f[0], d[2] + f[2]}; break;
        default: break;
      }
      return;
    case TRIPLE_CAMERA:
      switch (id) {
        case J706_RIGHT: v = {d[0] + f[0], d[1] + f[1], d[2] + f[2]}; break;
        case J706_DOWN: v = d; break;
        case J706_LEFT: v = {d[0] - f[0], d[1] - f[1], d[2] + f[2]}; break;
        default: break;
      }
      return;
    default:
      // Qt ends the process on a fatal message, so an unknown model yields no position.
      qFatal("unsupport model %d", static_cast<int>(model_));
  }
}

std::optional<vector3f> PosCal::mountingAngles(std::uint8_t id, float servo) const {
  // Each row holds the turns about x, y and z in degrees and is picked by lens id, so the row
  // order must match the lens enumerators.
  static constexpr vector3f kFive[] = {{0, 45, 0}, {90, 0, 45}, {0, 0, 0}, {-180, -45, 0}, {-90, 0, -45}};
  // Differs from kFive by half a turn about x in the four side rows.
  static constexpr vector3f kFive2[] = {{180, 45, 0}, {-90, 0, 45}, {0, 0, 0}, {0, -45, 0}, {90, 0, -45}};
  if (!hasLens(id)) return std::nullopt;
  switch (model_) {
    case SINGLE_CAMERA: return kFive[Down];
    case FIVE_CAMERA: return kFive[id];
    case FIVE_CAMERA2: return kFive2[id];
    case TRIPLE_CAMERA: {
      const double s = servo;
      // The servo angle tilts the two outer lenses by equal and opposite amounts, so this table is
      // built anew on each call.
      const vector3f kTriple[] = {{-90, s, 0}, {-90, 0, 0}, {-90, -s, 0}};
      return kTriple[id];
    }
    default: return std::nullopt;
  }
}

PosCal::Euler PosCal::lensAttitude(std::uint8_t id, const Euler& gimbal, const Euler& drone, float servo) const {
  const std::optional<vector3f> mounting = mountingAngles(id, servo);
  if (!mounting) return {};
  vector3f xyz;
  calc_camera_rpy(xyz, vector3f{gimbal.roll, gimbal.pitch, gimbal.yaw}, vector3f{drone.roll, drone.pitch, drone.yaw},
                  *mounting);
  // Euler is filled as pitch, roll, yaw, whereas xyz holds roll, pitch, yaw; hence index 1 before
  // index 0.
  return Euler{static_cast<float>(xyz[1] * kRadToDeg), static_cast<float>(xyz[0] * kRadToDeg),
               static_cast<float>(xyz[2] * kRadToDeg)};
}

PosCal::Pose PosCal::getPose(std::uint8_t id, const Pose& drone, const Euler& gimbal, float servo) const {
  vector3f sensor_in_gimbal, sensor_in_body, sensor_in_nav;
  _getSensorPosInBody(sensor_in_gimbal, id);

  matrix3f gimbal_yaw;
  // Only the gimbal's yaw moves the lens offset; its pitch and roll affect the attitude alone.
  calc_dcm_by_yxz_euler(gimbal_yaw, 0, 0, gimbal.yaw);
  matrix3f_multi_vector3f(sensor_in_body, gimbal_yaw, sensor_in_gimbal);

  dcm3f dcm;
  // The position uses the drone's full attitude, unlike calc_camera_rpy, which takes only its yaw.
  euler_to_dcm(dcm, euler3f{drone.yaw * kDegToRad, drone.pitch * kDegToRad, drone.roll * kDegToRad});
  matrix3f_multi_vector3f(sensor_in_nav, dcm, sensor_in_body);

  vector2l position;
  geo_reproject(position, vector2l{drone.latitude, drone.longitude}, vector2f{sensor_in_nav[0], sensor_in_nav[1]});

  Pose pose;
  pose.latitude = position[0];
  pose.longitude = position[1];
  // The navigation z axis points down, so a positive z lowers the lens: 0.2 below a drone at 100
  // gives 99.8.
  pose.abs_height = static_cast<float>(drone.abs_height - sensor_in_nav[2]);
  pose.rel_height = static_cast<float>(drone.rel_height - sensor_in_nav[2]);
  const Euler attitude = lensAttitude(id, gimbal, Euler{drone.pitch, drone.roll, drone.yaw}, servo);
  pose.pitch = attitude.pitch;
  pose.roll = attitude.roll;
  pose.yaw = attitude.yaw;
  return pose;
}

}  // namespace posemill
