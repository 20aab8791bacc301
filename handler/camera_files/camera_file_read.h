// Reading a camera's small text files whole, with a bound: a file on a camera volume is never
// allowed to fill the memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "config/result.h"

namespace norva::handler::camera_files {

inline constexpr std::size_t kCameraFileLimit = 4 * 1024 * 1024;

// The file's bytes; fails when it cannot be opened or read, is no regular file, or is larger
// than kCameraFileLimit.
Result<std::string> read_camera_file(const std::filesystem::path& path);

}  // namespace norva::handler::camera_files
