// The camera intake: finds the camera's system disk among the volumes, marks the camera attached,
// reads its SYSTEM files, waits for the camera's whole disk set, announces every disk and hands
// over to the photo reading. Blocking; runs on the arrival worker's thread.
#pragma once

#include <cstddef>
#include <stop_token>

#include "config/structure/camera_config.h"
#include "handler/camera_intake/camera_context.h"

namespace norva::handler::camera_intake {

void handle_drives(const CameraContext& context, const std::stop_token& stop);

// How many camera disks make a camera of this configuration complete.
std::size_t required_disk_count(const CameraConfig& config);

}  // namespace norva::handler::camera_intake
