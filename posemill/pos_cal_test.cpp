/*
 * Checks the pose model against worked numbers: lens attitudes per rig, the lens position in the
 * body, and the shift of latitude, longitude and height it causes. Attitude tests use zero lever
 * arms, so only angles matter; position tests set the arms and read coordinates or body positions.
 * Angles go in as pitch, roll, yaw, the member order of Euler and Pose. Each test builds its own
 * PosCal, so none depends on another having run.
 */
#include "posemill/pos_cal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>
#include <cmath>

namespace posemill {
namespace {

// Zero lever arm: the lens sits at the drone's position, which leaves the angles as the thing
// under test.
constexpr float kNoArm[3] = {0, 0, 0};

// Angles equal up to a whole turn (180 and -180 name the same yaw).
void expect_angle(float actual, float expected, const char* what) {
  // std::remainder brings the difference into -180 to 180: -180 against 180 gives -360, which
  // becomes 0, while 179 against 180 still gives -1.
  const double diff = std::remainder(static_cast<double>(actual) - expected, 360.0);
  EXPECT_NEAR(diff, 0.0, 1e-4) << what << ": " << actual << " vs " << expected;
}

struct AttitudeCase {
  PosCal::Model model;
  std::uint8_t index;
  float servo;
  float pitch, roll, yaw;
};

// Gimbal pointing down (pitch -90, roll 0, yaw 0), drone yaw 0.
TEST(PosCal, LensAttitudesOfEachRig) {
  // All cases use servo 45 and a gimbal pitch of -90. The oblique lenses of the five-camera rig
  // come out at pitch -45 and differ by quarter turns of yaw. The first lens of FIVE_CAMERA2
  // differs from FIVE_CAMERA by a roll of 180, and the two single-camera rows expect one attitude
  // for indexes 0 and 4.
  const AttitudeCase cases[] = {
      {PosCal::FIVE_CAMERA, 0, 45, -45, 0, 0},     {PosCal::FIVE_CAMERA, 1, 45, -45, 0, 90},
      {PosCal::FIVE_CAMERA, 2, 45, -90, 0, 0},     {PosCal::FIVE_CAMERA, 3, 45, -45, 0, 180},
      {PosCal::FIVE_CAMERA, 4, 45, -45, 0, -90},   {PosCal::FIVE_CAMERA2, 0, 45, -45, 180, 0},
      {PosCal::FIVE_CAMERA2, 2, 45, -90, 0, 0},    {PosCal::TRIPLE_CAMERA, 0, 45, -45, -90, 0},
      {PosCal::TRIPLE_CAMERA, 1, 45, -90, -90, 0}, {PosCal::SINGLE_CAMERA, 0, 45, -90, 0, 0},
      {PosCal::SINGLE_CAMERA, 4, 45, -90, 0, 0},
  };
  for (const AttitudeCase& c : cases) {
    // The index is an 8-bit type that would print as a character, hence the int.
    SCOPED_TRACE(testing::Message() << "model " << c.model << " index " << int(c.index));
    const PosCal calculator(c.model, kNoArm, kNoArm);
    const PosCal::Pose drone{30, 120, 100, 50, 0, 0, 0};
    const PosCal::Pose pose = calculator.getPose(c.index, drone, PosCal::Euler{-90, 0, 0}, c.servo);
    expect_angle(pose.pitch, c.pitch, "pitch");
    expect_angle(pose.roll, c.roll, "roll");
    expect_angle(pose.yaw, c.yaw, "yaw");
  }
}

// The down view sits at gimbal lock: its angles must come out exactly as the drone flies.
TEST(PosCal, DownViewIsExactAtPitchMinus90) {
  const PosCal calculator(PosCal::FIVE_CAMERA, kNoArm, kNoArm);
  const PosCal::Pose pose = calculator.getPose(PosCal::Down, PosCal::Pose{}, PosCal::Euler{-90, 0, 0}, 45);
  // EXPECT_EQ instead of a tolerance: at pitch -90 roll and yaw turn about the same axis, so a
  // tiny rounding error could show up as a large false roll or yaw.
  EXPECT_EQ(pose.pitch, -90.0f);
  EXPECT_EQ(pose.roll, 0.0f);
  EXPECT_EQ(pose.yaw, 0.0f);
}

TEST(PosCal, GimbalYawAddsToDroneYawAndDronePitchRollDoNotTurnTheLens) {
  const PosCal calculator(PosCal::FIVE_CAMERA, kNoArm, kNoArm);
  // The drone's pitch changes between the runs and its roll stays at -3, yet both expect yaw 30 +
  // 10 = 40 and pitch -90.
  for (const float drone_pitch : {0.0f, 7.5f}) {
    const PosCal::Pose drone{0, 0, 0, 0, drone_pitch, -3.0f, 10.0f};
    const PosCal::Pose pose = calculator.getPose(PosCal::Down, drone, PosCal::Euler{-90, 0, 30}, 45);
    EXPECT_NEAR(pose.yaw, 40.0f, 1e-4);
    EXPECT_NEAR(pose.pitch, -90.0f, 1e-4);
  }
}

TEST(PosCal, LeverArmMovesThePosition) {
  const float down2pos[3] = {0.1f, 0, 0.2f};
  const PosCal calculator(PosCal::FIVE_CAMERA, down2pos, kNoArm);
  // With yaw 90 the nose points east, so the 0.1 m forward arm changes longitude and leaves
  // latitude alone.
  const PosCal::Pose drone{30, 120, 100, 40, 0, 0, 90};
  const PosCal::Pose pose = calculator.getPose(PosCal::Down, drone, PosCal::Euler{-90, 0, 0}, 45);
  EXPECT_NEAR(pose.latitude, 30, 1e-12);
  // 0.1 m east at latitude 30 is 0.1 / (6378137 * cos 30) radians, about 0.0000010373 degrees.
  EXPECT_NEAR(pose.longitude, 120.0000010373, 1e-10);
  // Body z points down, so an arm of 0.2 lowers both heights: 100 to 99.8 and 40 to 39.8.
  EXPECT_NEAR(pose.abs_height, 99.8f, 1e-5);
  EXPECT_NEAR(pose.rel_height, 39.8f, 1e-5);
}

TEST(PosCal, LensPositionsInTheBody) {
  const float d[3] = {1, 2, 3};
  const float f[3] = {0.5f, 0.25f, -1};
  struct Case {
    PosCal::Model model;
    std::uint8_t index;
    vector3f expected;
  };
  // The down lens sits at d alone. The others add f turned about z: front (0.5, 0.25), right
  // (-0.25, 0.5), back (-0.5, -0.25), left (0.25, -0.5), with z at 3 - 1 = 2. For the right lens
  // that is 1 - 0.25 = 0.75 and 2 + 0.5 = 2.5.
  const Case cases[] = {
      {PosCal::FIVE_CAMERA, 0, {1.5, 2.25, 2}},    {PosCal::FIVE_CAMERA, 1, {0.75, 2.5, 2}},
      {PosCal::FIVE_CAMERA, 2, {1, 2, 3}},         {PosCal::FIVE_CAMERA, 3, {0.5, 1.75, 2}},
      {PosCal::FIVE_CAMERA, 4, {1.25, 1.5, 2}},    {PosCal::SINGLE_CAMERA, 0, {1.5, 2.25, 2}},
      {PosCal::TRIPLE_CAMERA, 0, {1.5, 2.25, 2}},  {PosCal::TRIPLE_CAMERA, 1, {1, 2, 3}},
      {PosCal::TRIPLE_CAMERA, 2, {0.5, 1.75, 2}},
  };
  for (const Case& c : cases) {
    vector3f v;
    PosCal(c.model, d, f)._getSensorPosInBody(v, c.index);
    // Exact comparison works because these inputs and their sums have exact binary values.
    EXPECT_EQ(v, c.expected) << "model " << c.model << " index " << int(c.index);
  }
}

TEST(PosCal, LensNumbersAndIndexes) {
  EXPECT_EQ(PosCal::convertCamerId(1), 0);
  // Lens number 0 wraps to 255, an index hasLens refuses below, so it cannot pass for a real lens.
  EXPECT_EQ(PosCal::convertCamerId(0), 255);
  EXPECT_TRUE(PosCal(PosCal::FIVE_CAMERA, kNoArm, kNoArm).hasLens(4));
  EXPECT_FALSE(PosCal(PosCal::FIVE_CAMERA, kNoArm, kNoArm).hasLens(5));
  EXPECT_FALSE(PosCal(PosCal::FIVE_CAMERA, kNoArm, kNoArm).hasLens(255));
  EXPECT_TRUE(PosCal(PosCal::TRIPLE_CAMERA, kNoArm, kNoArm).hasLens(2));
  EXPECT_FALSE(PosCal(PosCal::TRIPLE_CAMERA, kNoArm, kNoArm).hasLens(3));
}

TEST(PosCal, SettingsFileGivesTheSameModelAsTheRigConstructor) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rig.ini");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Model=2 is TRIPLE_CAMERA. The offsets left out here must read as 0 to match the arrays below.
  file.write("[Info]\nModel=2\n[Offset]\ndownToPos.x=0.1\ndownToPos.z=0.2\nfrontToDown.x=0.05\n");
  // Closing flushes the text to disk before PosCal opens the same path.
  file.close();
  const PosCal from_file(path);
  const float d[3] = {0.1f, 0, 0.2f};
  const float f[3] = {0.05f, 0, 0};
  const PosCal from_row(PosCal::TRIPLE_CAMERA, d, f);
  EXPECT_EQ(from_file.model(), PosCal::TRIPLE_CAMERA);
  const PosCal::Pose drone{10, 20, 30, 40, 1, 2, 3};
  const PosCal::Pose a = from_file.getPose(0, drone, PosCal::Euler{-80, 1, 2}, 40);
  const PosCal::Pose b = from_row.getPose(0, drone, PosCal::Euler{-80, 1, 2}, 40);
  EXPECT_DOUBLE_EQ(a.latitude, b.latitude);
  EXPECT_DOUBLE_EQ(a.longitude, b.longitude);
  EXPECT_EQ(a.yaw, b.yaw);
}

}  // namespace
}  // namespace posemill
