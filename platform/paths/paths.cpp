/*
 * Works out which folders the program uses. Each resolver takes the first non-empty source, the
 * flag before the environment, and the resources folder falls back to the one that holds the
 * executable. Nothing here creates the folders or checks that they exist.
 */
#include "platform/paths/paths.h"

#include <cstdlib>
#include <system_error>

namespace norva::platform {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::filesystem::path absolute_or_same(const std::filesystem::path& path) {
  std::error_code error;
  auto result = std::filesystem::absolute(path, error);
  // lexically_normal only edits the text, so symbolic links stay unresolved; on an error the path
  // is returned as given.
  return error ? path : result.lexically_normal();
}

}  // namespace

Result<std::filesystem::path> resolve_data_dir(const std::optional<std::string>& flag) {
  if (flag && !flag->empty()) return absolute_or_same(*flag);
  if (auto value = environment("NORVA_DATA_DIR")) return absolute_or_same(*value);
  // XDG_DATA_HOME=/srv/data gives /srv/data/norva; with only HOME=/home/u the result is
  // /home/u/.local/share/norva.
  if (auto value = environment("XDG_DATA_HOME")) return absolute_or_same(std::filesystem::path(*value) / "norva");
  if (auto value = environment("HOME")) {
    return absolute_or_same(std::filesystem::path(*value) / ".local" / "share" / "norva");
  }
  return make_error("failed to resolve app dir");
}

Result<std::filesystem::path> resolve_resources_dir(const std::optional<std::string>& flag) {
  if (flag && !flag->empty()) return absolute_or_same(*flag);
  if (auto value = environment("NORVA_RESOURCES")) return absolute_or_same(*value);
  auto folder = executable_dir();
  if (!folder) return make_error("failed to resolve home dir");
  return folder;
}

Result<std::filesystem::path> executable_dir() {
  std::error_code error;
  // On Linux this link names the running binary, whatever the current folder or argv[0] is.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return make_error(error.message());
  if (!executable.has_parent_path()) return make_error("the executable has no folder");
  return executable.parent_path();
}

}  // namespace norva::platform
