/*
 * Finds the ExifTool program and reads two settings that the environment can override.
 * resolve_exiftool_program takes all its inputs as arguments, and exiftool_program_of_run calls it
 * once with the real PATH and keeps the answer.
 */
#include "handler/exiftool/exiftool_program.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#ifndef NORVA_EXIFTOOL_PATH
#error "NORVA_EXIFTOOL_PATH is a build setting"
#endif
#ifndef NORVA_XMP_NAMESPACE
#error "NORVA_XMP_NAMESPACE is a build setting"
#endif

namespace norva::handler::exiftool {
namespace {

// Directories can pass the X_OK test too, hence the check for a regular file. A path that cannot
// be examined counts as not executable.
bool executable(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Result<std::filesystem::path> resolve_exiftool_program(const std::optional<std::string>& setting,
                                                       const std::filesystem::path& resources_dir,
                                                       const char* path_variable) {
  // A setting that is given is final: if it is not executable the search fails instead of falling
  // back to the bundled program or PATH.
  if (setting && !setting->empty()) {
    std::error_code error;
    const std::filesystem::path configured = std::filesystem::absolute(*setting, error);
    if (!error && executable(configured)) return configured.lexically_normal();
    return Error{"exiftool not found: " + *setting};
  }
  const std::filesystem::path bundled = resources_dir / "resources" / "exif" / "exiftool";
  if (executable(bundled)) return std::filesystem::absolute(bundled).lexically_normal();
  std::string_view search = path_variable != nullptr ? path_variable : "";
  while (!search.empty()) {
    const std::size_t colon = search.find(':');
    const std::string_view folder = search.substr(0, colon);
    // Empty and relative entries are passed over, as they depend on the working directory. From
    // ":bin:/usr/bin" only /usr/bin/exiftool is tried.
    if (!folder.empty() && folder.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(folder) / "exiftool";
      if (executable(candidate)) return candidate.lexically_normal();
    }
    // The last entry has no colon. Without this break npos + 1 would wrap to 0, nothing would be
    // removed and the loop would not end.
    if (colon == std::string_view::npos) break;
    search.remove_prefix(colon + 1);
  }
  return Error{"exiftool not found"};
}

std::optional<std::string> exiftool_path_setting() {
  const char* from_environment = std::getenv("NORVA_EXIFTOOL_PATH");
  std::string value = from_environment != nullptr ? from_environment : NORVA_EXIFTOOL_PATH;
  if (value.empty()) return std::nullopt;
  return value;
}

std::string norva_namespace_setting() {
  const char* from_environment = std::getenv("NORVA_XMP_NAMESPACE");
  // An empty variable counts as unset here; in exiftool_path_setting it hides the build setting.
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  return NORVA_XMP_NAMESPACE;
}

Result<std::filesystem::path> exiftool_program_of_run(const std::optional<std::string>& setting,
                                                      const std::filesystem::path& resources_dir) {
  static std::once_flag once;
  static std::optional<Result<std::filesystem::path>> resolved;
  // Later calls ignore their arguments, and a failure is kept just like a path.
  std::call_once(once, [&] { resolved.emplace(resolve_exiftool_program(setting, resources_dir, std::getenv("PATH"))); });
  return *resolved;
}

}  // namespace norva::handler::exiftool
