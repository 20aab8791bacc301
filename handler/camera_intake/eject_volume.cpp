/*
 * Looks the drive up in the attached camera's disk list by exact match and passes it to the volume
 * layer only when found.
 */
#include "handler/camera_intake/eject_volume.h"

#include <algorithm>
#include <shared_mutex>
#include <string>

namespace norva::handler::camera_intake {

Result<void> eject_volume(platform::VolumeSource& volumes, camera_state::CameraState& state, std::string_view drive_id) {
  bool camera_disk = false;
  {
    // Held for the lookup alone, so a slow eject does not block writers of the camera state.
    const std::shared_lock lock(state.info_mutex);
    if (state.info && state.info->usb_disk) {
      camera_disk = std::any_of(state.info->usb_disk->begin(), state.info->usb_disk->end(),
                                [&](const Drives& disk) { return disk.drive == drive_id; });
    }
  }
  if (!camera_disk) return make_error("不是相机磁盘，不能弹出：" + std::string(drive_id));
  return volumes.eject(drive_id);
}

}  // namespace norva::handler::camera_intake
