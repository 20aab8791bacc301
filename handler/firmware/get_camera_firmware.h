// The firmware command: download a package, find its image and copy it onto the attached camera.
#pragma once

#include <string>

#include "config/result.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::firmware {

// Downloads `url` (a path and query on the service) into temp/<version>.zip, unpacks it into
// temp/<version>/ (emptied first), takes the image and copies it onto every disk of the attached
// camera (the lens disks' roots when they are kept apart, each disk's SYSTEM folder otherwise),
// each copy written under a temporary name and renamed into place. The working files are removed
// at the end. Only one runs at a time; a call meanwhile fails with "文件下载中".
Result<void> get_camera_firmware(const std::string& url, const std::string& version, const runtime::AppHandle& app);

}  // namespace norva::handler::firmware
