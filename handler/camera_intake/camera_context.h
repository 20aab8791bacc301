// What the disk listener, the intake and the hand-over work with: the application, the volumes,
// the camera state and the pace of their waits.
#pragma once

#include <chrono>
#include <memory>

#include "handler/camera_state/camera_state.h"
#include "handler/runtime/app_handle.h"
#include "platform/volumes/volume.h"

namespace norva::handler::camera_intake {

using std::chrono::milliseconds;

struct ListenerTimings {
  milliseconds start_delay{3000};   // from the listener's start to watching
  milliseconds debounce{3000};      // from the first event of a burst to its handling
  milliseconds scan_pause{1000};    // between two scans for the system disk
  int scan_limit = 200;             // scans before the intake gives up
  milliseconds wait_tick{100};      // between two passes of the disk-set wait
  milliseconds removal_pause{250};  // between two volume lists of the removal check
};

struct CameraContext {
  runtime::AppHandle app;
  std::shared_ptr<platform::VolumeSource> volumes;
  camera_state::CameraState* state = nullptr;
  ListenerTimings timings;
};

}  // namespace norva::handler::camera_intake
