#include "handler/camera_state/camera_state.h"

#include <chrono>
#include <thread>

#include "handler/logger/logger.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::camera_state {

using logger::Level;
using logger::log_message;

CameraState& camera_state() {
  static CameraState state;
  return state;
}

void emit_usb_detached(const runtime::AppHandle& app) {
  if (app.events) app.events->emit("handleUsb", "false");
}

void clear_usb_state(const runtime::AppHandle& app, CameraState& state) {
  // The flag drops first and the flights' lock is passed once: a photo reading that found the camera
  // attached under that lock has sent its flight before handleUsb false, and none sends one after.
  state.attached = false;
  { const std::unique_lock flights(state.flights_mutex); }
  emit_usb_detached(app);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  {
    const std::unique_lock flights(state.flights_mutex);
    state.flights.clear();
    log_message(Level::warn, "usb拔除，清理相机架次列表清空");
  }
  {
    const std::unique_lock info(state.info_mutex);
    state.info.reset();
  }
  log_message(Level::warn, "norvainfo信息已清空");
}

}  // namespace norva::handler::camera_state
