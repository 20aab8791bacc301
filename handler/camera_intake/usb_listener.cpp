/*
 * Turns volumes that come and go into the intake and the clean-up of one camera. A listener thread
 * keeps a volume watch whose callbacks hand over to two debouncers, one for arrivals and one for
 * removals. Since each has its own worker, a removal can clear the state while the intake still
 * waits for disks, which ends that wait. Both workers share the attached flag and the recorded
 * disk name.
 */
#include "handler/camera_intake/usb_listener.h"

#include <algorithm>
#include <mutex>

#include "handler/camera_disks/disk_name.h"
#include "handler/camera_intake/intake.h"
#include "handler/camera_intake/stoppable_pause.h"
#include "handler/file/deletion_cancel.h"
#include "handler/logger/logger.h"
#include "handler/tools/add_log.h"

namespace norva::handler::camera_intake {

using logger::Level;
using logger::log_message;

void log_listener_request() { tools::add_log("info", "软件启动，准备监听usb设备插拔"); }

UsbListener::UsbListener(CameraContext context)
    : context_(std::move(context)),
      arrivals_(context_.timings.debounce,
                [this](const std::string& label, const std::stop_token& stop) { handle_usb_connected(label, stop); }),
      removals_(context_.timings.debounce,
                [this](const std::string& name, const std::stop_token& stop) { handle_usb_removed(name, stop); }),
      listener_([this](std::stop_token stop) {
        if (!pause(stop, context_.timings.start_delay)) return;
        platform::VolumeWatch watch(context_.volumes,
                                    {[this](const platform::Volume& v) { on_device_added(v); },
                                     [this](const platform::Volume& v) { on_device_removed(v); }});
        while (pause(stop, milliseconds(100))) {
        }
      }) {}

UsbListener::~UsbListener() {
  listener_.request_stop();
  // After the join the watch, a local of that thread, is gone before the debouncers its callbacks
  // use are destroyed.
  if (listener_.joinable()) listener_.join();
}

void UsbListener::on_device_added(const platform::Volume& volume) {
  log_message(Level::info, "检测到usb设备连接----" + volume.display_name);
  const auto label = camera_disks::check_disk_name(volume.display_name);
  if (!label) return;
  if (!camera_disks::is_intake_label(*label)) {
    log_message(Level::warn, "未检测到有效相机磁盘，跳过处理");
    return;
  }
  arrivals_.trigger(*label);
}

void UsbListener::on_device_removed(const platform::Volume& volume) {
  std::string short_name = volume.display_name;
  std::erase(short_name, ' ');
  log_message(Level::warn, "检测到usb设备断开---" + short_name);
  if (camera_disks::check_disk_name(short_name)) {
    // Set here and not on the removal worker, so the flag changes without the debounce delay;
    // exchange returns the old value, which keeps the log to the change from false.
    if (!context_.state->copy_state.exchange(true)) log_message(Level::warn, "检测GPS盘断开，修改拷贝状态标志位为true");
    // A deletion of camera files skips what it has not reached: the camera is going.
    file::cancel_deletions();
  }
  // Not filtered by name, unlike an arrival: the worker decides later whether the camera has gone.
  removals_.trigger(std::move(short_name));
}

void UsbListener::handle_usb_connected(const std::string& label, const std::stop_token& stop) {
  log_message(Level::warn, "监测到-" + label + "-盘连接");
  on_usb_changed(label, stop);
}

void UsbListener::on_usb_changed(const std::string& label, const std::stop_token& stop) {
  // The first disk sets this through the intake, so the camera's further disks do not start it
  // again.
  if (context_.state->attached) return;
  handle_drives(context_, stop);
  const std::lock_guard lock(context_.state->last_disk_name_mutex);
  // Only the first label is kept, also when the intake gave up; it stays until a removal clears
  // it.
  if (context_.state->last_disk_name.empty()) {
    context_.state->last_disk_name = label;
    log_message(Level::info, "记录usb设备盘名：" + label);
  }
}

void UsbListener::handle_usb_removed(const std::string& short_name, const std::stop_token& stop) {
  auto& state = *context_.state;
  // Has to run with last_disk_name_mutex held, as it clears the name.
  const auto forget = [&] {
    log_message(Level::info, "GPS盘断开，清理缓存数据");
    camera_state::emit_usb_detached(context_.app);
    camera_state::clear_usb_state(context_.app, state);
    state.last_disk_name.clear();
  };
  while (true) {
    const auto volumes = context_.volumes->list();
    const bool camera_left = std::none_of(volumes.begin(), volumes.end(), [](const platform::Volume& v) {
      return camera_disks::is_camera_volume_name(v.label);
    });
    {
      const std::lock_guard lock(state.last_disk_name_mutex);
      // The recorded disk ends the camera at once, though others may still be listed; any other
      // name waits until no camera volume is left, which an empty list also means.
      if (camera_left || short_name == state.last_disk_name) {
        forget();
        return;
      }
    }
    // Another camera disk is still there: its removal is expected shortly.
    if (!pause(stop, context_.timings.removal_pause)) return;
  }
}

}  // namespace norva::handler::camera_intake
