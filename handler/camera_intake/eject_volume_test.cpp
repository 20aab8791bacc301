/*
 * Checks that the volume layer sees an eject only once the camera's disk list holds exactly that
 * mount point.
 */
#include "handler/camera_intake/eject_volume.h"

#include <gtest/gtest.h>

#include "platform/volumes/fixed_volumes.h"

namespace norva::handler::camera_intake {
namespace {

TEST(EjectVolume, OnlyTheAttachedCamerasDisks) {
  platform::FixedVolumes volumes({{.label = "GPS", .mount_point = "/m/GPS/"}, {.label = "STICK", .mount_point = "/m/S/"}});
  camera_state::CameraState state;
  EXPECT_FALSE(eject_volume(volumes, state, "/m/GPS/").ok());  // no camera
  state.info.emplace();
  EXPECT_FALSE(eject_volume(volumes, state, "/m/GPS/").ok());  // no disk list yet
  Drives gps;
  gps.drive = "/m/GPS/";
  state.info->usb_disk = std::vector<Drives>{gps};
  // A foreign disk, the camera's own path without its last slash and two parent folders: none
  // equals the listed /m/GPS/, so the match must be of the whole string.
  for (const char* other : {"/m/S/", "/m/GPS", "/m/", "/"}) EXPECT_FALSE(eject_volume(volumes, state, other).ok()) << other;
  EXPECT_TRUE(volumes.ejected().empty());
  EXPECT_TRUE(eject_volume(volumes, state, "/m/GPS/").ok());
  EXPECT_EQ(volumes.ejected(), std::vector<std::string>{"/m/GPS/"});
}

}  // namespace
}  // namespace norva::handler::camera_intake
