// Where ExifTool is: the setting exiftool_path, else resources/exif/exiftool in the resources
// folder, else exiftool on PATH; always an absolute path, so no search happens at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "config/result.h"

namespace norva::handler::exiftool {

// Resolves the program as above. Fails with "exiftool not found" when none is executable.
Result<std::filesystem::path> resolve_exiftool_program(const std::optional<std::string>& setting,
                                                       const std::filesystem::path& resources_dir,
                                                       const char* path_variable);

}  // namespace norva::handler::exiftool
