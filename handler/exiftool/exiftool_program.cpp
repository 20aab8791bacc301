#include "handler/exiftool/exiftool_program.h"

#include <unistd.h>

#include <string_view>

namespace norva::handler::exiftool {
namespace {

bool executable(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Result<std::filesystem::path> resolve_exiftool_program(const std::optional<std::string>& setting,
                                                       const std::filesystem::path& resources_dir,
                                                       const char* path_variable) {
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
    if (!folder.empty() && folder.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(folder) / "exiftool";
      if (executable(candidate)) return candidate.lexically_normal();
    }
    if (colon == std::string_view::npos) break;
    search.remove_prefix(colon + 1);
  }
  return Error{"exiftool not found"};
}

}  // namespace norva::handler::exiftool
