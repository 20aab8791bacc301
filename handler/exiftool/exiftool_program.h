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

// The setting exiftool_path: the build setting NORVA_EXIFTOOL_PATH, overridden by the environment
// variable of that name; none when both are empty.
std::optional<std::string> exiftool_path_setting();

// The product's XMP namespace URI: the build setting NORVA_XMP_NAMESPACE (default
// http://ns.norva.app/xmp/1.0/), overridden by the environment variable of that name.
std::string norva_namespace_setting();

// The program of this run: resolved on the first call from `setting` (usually
// exiftool_path_setting()), the resources folder and PATH, then the same answer for every caller.
Result<std::filesystem::path> exiftool_program_of_run(const std::optional<std::string>& setting,
                                                      const std::filesystem::path& resources_dir);

}  // namespace norva::handler::exiftool
