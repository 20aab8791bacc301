/*
 * Removes a folder tree after checking what the path itself is, links unfollowed, and compares two
 * resolved paths component by component to tell whether one holds the other.
 */
#include "handler/file/folder_tree.h"

#include <unistd.h>

#include <cerrno>

#include "handler/file/io_text.h"

namespace norva::handler::file {

namespace fs = std::filesystem;

Result<void> remove_folder_tree(const fs::path& folder) {
  std::error_code error;
  const fs::file_status own = fs::symlink_status(folder, error);
  if (error) return os_error(error);
  if (fs::is_symlink(own)) {
    // A link to a folder is removed as the link; its target stays.
    if (::unlink(folder.c_str()) != 0) return os_error(errno);
    return {};
  }
  // remove_all would delete a plain file too, so the kind is checked first.
  if (!fs::is_directory(own)) return os_error(ENOTDIR);
  fs::remove_all(folder, error);
  if (error) return os_error(error);
  return {};
}

bool lies_inside(const fs::path& inner, const fs::path& outer) {
  std::error_code error;
  const fs::path a = fs::weakly_canonical(fs::absolute(inner, error), error);
  const fs::path b = fs::weakly_canonical(fs::absolute(outer, error), error);
  if (error) return false;
  auto ai = a.begin();
  // Whole components are compared: /a/bc is not inside /a/b, though its text starts the same.
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

}  // namespace norva::handler::file
