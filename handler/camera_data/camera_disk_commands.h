// Commands on the attached camera's disks and lens files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/xml_type/optical_properties.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"
#include "platform/volumes/volume.h"

namespace norva::handler::camera_data {

struct DriveInfo {
  std::uint32_t total_size = 0;  // whole GiB
  std::uint32_t free_size = 0;   // whole GiB available to the user, as the volume layer reports it
};

// The sizes of the file system holding `path` when it names an existing folder (a target folder of
// a copy: its mount point is not known to the page); otherwise of the first listed volume whose
// mount point text contains `path`; 0 and 0 when none.
DriveInfo get_drive_info(const std::string& path, platform::VolumeSource& volumes);

// Ejects each disk of the attached camera (failures logged, the others still ejected), then
// forgets the camera. Answers true, whatever was ejected.
bool remove_usb_device(const runtime::AppHandle& app);

// The lens files of the attached camera below `path` ("app" for unite storage, else
// "cameraInfo"), or the lens records built from its configuration when there are none or they do
// not read. Without a camera the call fails with the value null.
void read_opts(const std::string& path, runtime::Responder responder);

// The lens files directly in `path`; a failure is logged and answers an empty list.
std::vector<OpticalProperties> read_opts_by_path(const std::string& path);

}  // namespace norva::handler::camera_data
