// What a camera says about itself in the SYSTEM folder of its system disk (User.info, norva.info,
// norva.xml) and in its lens option folder, read best-effort into one record for the front end.
#pragma once

#include <string>

#include "config/norva_info/norva_info.h"

namespace norva::handler::camera_files {

// `disk` is the mount point of the camera's system disk, ending in "/". Never fails: a part that
// cannot be read is logged and left empty (or, for the lenses, replaced by substitutes).
CameraSystemInfo read_camera_system_files(const std::string& disk);

}  // namespace norva::handler::camera_files
