// The arguments of a firmware download, checked before any request is made.
#pragma once

#include <string>

#include "config/result.h"

namespace norva::handler::firmware {

// `url` is a path and query on the firmware server: it begins with "/" and holds no blank and no
// control character. `version` names the working files: one plain file-name component (not empty,
// not "." or "..", no "/", "\", ":" or NUL).
Result<void> check_firmware_arguments(const std::string& url, const std::string& version);

}  // namespace norva::handler::firmware
