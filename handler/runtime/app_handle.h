// What a command body receives as the application handle: the way to the windows (events and
// progress channels), the program's folders and the listeners of front-end events.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "handler/event_sink.h"
#include "handler/runtime/front_events.h"
#include "handler/runtime/once_start.h"
#include "handler/runtime/task_runtime.h"
#include "handler/runtime/windows.h"
#include "platform/volumes/volume.h"

namespace norva::runtime {

struct AppPaths {
  std::filesystem::path data_dir;       // temp/, norva.db, userData/
  std::filesystem::path resources_dir;  // holds resources/
  std::optional<std::filesystem::path> volumes_root;  // the volume test double's root, when used
};

struct AppHandle {
  std::shared_ptr<EventSink> events;
  std::shared_ptr<const AppPaths> paths;
  std::shared_ptr<FrontEventListeners> listeners;
  std::shared_ptr<TaskRuntime> runtime;
  // Starts the removable-disk listener once (after login: the shell, close_login_screen).
  std::shared_ptr<OnceStart> usb_listener_start;
  // The machine's removable volumes (or the folder double under AppPaths::volumes_root).
  std::shared_ptr<platform::VolumeSource> volumes;
  // The windows "main" and "loginScreen".
  std::shared_ptr<Windows> windows;
  std::string window_label;  // the window that made the call
};

// A progress channel created by the front end for one call; messages arrive in the order sent.
struct Channel {
  std::uint64_t id = 0;
  std::shared_ptr<EventSink> events;
  void send(std::string message_json) const { events->send_channel(id, std::move(message_json)); }
};

}  // namespace norva::runtime
