// Fuzzes the camera disk name check and the label tests with arbitrary names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "handler/camera_disks/disk_name.h"
#include "handler/camera_disks/flight_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::camera_disks;
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (const auto label = check_disk_name(name)) {
    // A label is part of the name it came from.
    if (name.find(*label) == std::string_view::npos) __builtin_trap();
    (void)view_index(*label);
  }
  (void)is_intake_label(name);
  (void)is_camera_volume_name(name);
  (void)natural_number_key(name);
  return 0;
}
