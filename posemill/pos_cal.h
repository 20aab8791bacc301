#pragma once
// The pose model of one camera rig: from the drone's position and attitude, the gimbal angles,
// the lens number and (triple rig) the servo angle, where the lens was and how it pointed.
// Body frame x forward, y right, z down; navigation frame north-east-down; degrees outside.

#include <QString>
#include <cstdint>
#include <optional>

#include "posemill/math_types.h"

namespace posemill {

class PosCal {
 public:
  enum Model : std::uint32_t {
    SINGLE_CAMERA = 0,
    FIVE_CAMERA = 1,
    TRIPLE_CAMERA = 2,
    FIVE_CAMERA2 = 3,
    MODEL_MAX = 4,
  };
  // Lens indexes (0-based) of the five-camera rigs and of the triple rig.
  enum CameraID : std::uint8_t { Front = 0, Right = 1, Down = 2, Back = 3, Left = 4 };
  enum CameraIDJ706 : std::uint8_t { J706_RIGHT = 0, J706_DOWN = 1, J706_LEFT = 2 };

  struct Euler {
    float pitch = 0;
    float roll = 0;
    float yaw = 0;
  };

  struct Pose {
    double latitude = 0;
    double longitude = 0;
    float abs_height = 0;
    float rel_height = 0;
    float pitch = 0;
    float roll = 0;
    float yaw = 0;
  };

  PosCal(Model model, const float down2pos[3], const float front2down[3]);
  // Lever arms from "Offset/downToPos.x" ... "Offset/frontToDown.z" and the rig from
  // "Info/Model" of an INI file.
  explicit PosCal(const QString& path);

  // Lens number counted from 1 to lens index (0 becomes 255).
  static std::uint8_t convertCamerId(std::uint8_t camera_id);

  Model model() const { return model_; }
  // Whether the rig has a lens with this index; getPose needs one that it has.
  bool hasLens(std::uint8_t id) const;

  Pose getPose(std::uint8_t id, const Pose& drone, const Euler& gimbal, float servo) const;

  // Building blocks, open for tests.
  static void calc_dcm_by_xyz_euler(matrix3f& out, double x, double y, double z);
  static void calc_dcm_by_yxz_euler(matrix3f& out, double x, double y, double z);
  static void calc_dcm_by_zyx_euler(matrix3f& out, double x, double y, double z);
  // gimbal_rpy, drone_rpy: (roll, pitch, yaw) degrees; camera_in_gimbal: mounting (x, y, z)
  // degrees. Result: angles about x, y, z in radians.
  static void calc_camera_rpy(vector3f& camera_rpy, const vector3f& gimbal_rpy, const vector3f& drone_rpy,
                              const vector3f& camera_in_gimbal);
  void _getSensorPosInBody(vector3f& v, std::uint8_t id) const;

 private:
  std::optional<vector3f> mountingAngles(std::uint8_t id, float servo) const;
  Euler lensAttitude(std::uint8_t id, const Euler& gimbal, const Euler& drone, float servo) const;

  vector3f down2Pos_{};
  vector3f front2Down_{};
  Model model_ = SINGLE_CAMERA;
};

}  // namespace posemill
