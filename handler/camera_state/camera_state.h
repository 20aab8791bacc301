// What the program knows of the attached camera, shared by the disk listener, the intake, the
// photo reading and the copy: attached or not, the label that started the intake, the camera's
// information record, the flights found on it, and the copy cancellation flag.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "config/image_position/pos_record.h"
#include "config/norva_info/norva_info.h"

namespace norva::runtime {
struct AppHandle;
}

namespace norva::handler::camera_state {

struct CameraState {
  // CAMERA_ATTACHED: set by the intake once the system disk is found, cleared by clear_usb_state.
  std::atomic<bool> attached{false};

  // LAST_DISK_NAME: the label of the arrival that attached the camera; empty without camera.
  std::mutex last_disk_name_mutex;
  std::string last_disk_name;

  // CAMERA_INFO: the attached camera's information record, at most one.
  std::shared_mutex info_mutex;
  std::optional<Norvainfo> info;

  // CAMERA_FLIGHTS: the camera's flights, from the path of each POS file to its rows.
  std::shared_mutex flights_mutex;
  std::map<std::string, std::vector<PosRecord>> flights;

  // COPY_STATE: true stops a running flight copy; set by the removal of a camera disk.
  std::atomic<bool> copy_state{false};
};

// The process-wide state.
CameraState& camera_state();

// Sends handleUsb false to the windows.
void emit_usb_detached(const runtime::AppHandle& app);

// Forgets the camera: handleUsb false, not attached, its flights and its information record
// dropped (after a pause of 150 ms). Waits for the flights' lock rather than leaving them behind.
void clear_usb_state(const runtime::AppHandle& app, CameraState& state);

}  // namespace norva::handler::camera_state
