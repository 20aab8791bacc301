// Ejecting one of the attached camera's disks. Only a mount point of the camera's own disk list is
// ever ejected, whatever the caller passes.
#pragma once

#include <string_view>

#include "config/result.h"
#include "handler/camera_state/camera_state.h"
#include "platform/volumes/volume.h"

namespace norva::handler::camera_intake {

// `drive_id` is a disk's `drive` (its mount point). Fails without touching anything when it is
// not a disk of the attached camera, else with the volume layer's text of the failed step.
Result<void> eject_volume(platform::VolumeSource& volumes, camera_state::CameraState& state, std::string_view drive_id);

}  // namespace norva::handler::camera_intake
