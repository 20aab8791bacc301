// The removable-disk listener: watches the volumes, debounces arrivals and removals (3 s each),
// runs the camera intake for an arriving camera disk and cleans the camera state up once the
// camera's disks have left.
#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "handler/camera_intake/camera_context.h"
#include "handler/camera_intake/debouncer.h"
#include "platform/volumes/volume_watch.h"

namespace norva::handler::camera_intake {

class UsbListener {
 public:
  // Starts the listener thread, which waits `start_delay` and then watches the volumes.
  explicit UsbListener(CameraContext context);
  // Stops watching, ends a running intake or removal check, and waits for the threads.
  ~UsbListener();
  UsbListener(const UsbListener&) = delete;
  UsbListener& operator=(const UsbListener&) = delete;

  // The platform watcher's two handlers (public for tests that feed events directly).
  void on_device_added(const platform::Volume& volume);
  void on_device_removed(const platform::Volume& volume);

 private:
  void handle_usb_connected(const std::string& label, const std::stop_token& stop);
  void handle_usb_removed(const std::string& short_name, const std::stop_token& stop);
  void on_usb_changed(const std::string& label, const std::stop_token& stop);

  CameraContext context_;
  Debouncer arrivals_;
  Debouncer removals_;
  std::jthread listener_;  // last: its thread uses everything above
};

// The line every request to start the listener writes, the first one and later ones alike.
void log_listener_request();

}  // namespace norva::handler::camera_intake
