/*
 * Turns a directory tree into an ordered map from slash-led key to disk path, then opens the
 * mapped path at each read. The map holds paths and not contents, so an edited file shows at once,
 * while a file added after the walk stays unknown.
 */
#include "context/embedded_files/folder_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace norva::context {

FolderFiles FolderFiles::walk(const std::filesystem::path& root) {
  FolderFiles table;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                   error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const auto status = it->symlink_status(error);
    // symlink_status looks at the link itself, so a link to a regular file does not pass. An error
    // here skips one entry; an error from increment ends the walk.
    if (error || !std::filesystem::is_regular_file(status)) continue;
    const auto relative = it->path().lexically_relative(root).generic_string();
    table.files_.emplace("/" + relative, it->path());
  }
  return table;
}

std::optional<std::string> FolderFiles::read(std::string_view key) const {
  const auto found = files_.find(key);
  if (found == files_.end()) return std::nullopt;
  std::ifstream in(found->second, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace norva::context
