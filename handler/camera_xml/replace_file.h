// Writing a whole file so that readers see the old content or the new one, never half.
#pragma once

#include <filesystem>
#include <string_view>

#include "config/result.h"

namespace norva::handler::camera_xml {

// Creates the missing folders of `path`, writes `bytes` to a temporary file beside it, flushes it
// to disk and renames it over `path`. Failures: "<system text> (os error <n>)"; the temporary file
// is removed.
Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace norva::handler::camera_xml
