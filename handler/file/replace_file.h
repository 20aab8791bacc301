// Writing a whole file so that a failure never leaves half of it: the bytes go to a temporary file
// in the same folder, which is then renamed over the target.
#pragma once

#include <filesystem>
#include <string_view>

#include "config/result.h"

namespace norva::handler::file {

// Creates or replaces `path` with exactly `bytes`. A missing folder on the way is not created (the
// failure is the system's path-not-found text). A link at `path` is written through, to its target.
Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes);

// Copies the file `from` (links read through) over `to` the same way.
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace norva::handler::file
