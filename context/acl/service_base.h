// The remote service base address: one value for the page, the firmware download and the updater.
#pragma once

#include <string>

namespace norva::context {

// The environment variable NORVA_SERVICE_BASE when set and not empty, else the build setting of the
// same name (default "http://localhost:8992"); no trailing "/".
std::string service_base();

}  // namespace norva::context
