/*
 * Copies and deletes files and folders for callers that pass plain path strings. Failures come
 * back as results instead of exceptions, and some are logged as well. A folder copy first checks
 * where the destination lies, then walks the source recursively.
 */
#include "handler/file/folder_commands.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "handler/file/folder_tree.h"
#include "handler/file/io_text.h"
#include "handler/file/replace_file.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;
using logger::Level;

// Creates the destination before reading the source, so empty folders are copied too. The first
// failed copy ends the walk and leaves what was already copied in place.
Result<void> copy_tree(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to, error);
  if (error) return os_error(error);
  fs::directory_iterator it(from, error);
  if (error) return os_error(error);
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // Looks at the entry itself, so a link to a folder is not descended into. An entry whose
    // status cannot be read is skipped without failing the copy.
    const fs::file_status own = it->symlink_status(error);
    if (error) {
      error.clear();
      continue;
    }
    const fs::path destination = to / it->path().filename();
    if (fs::is_directory(own)) {
      if (auto copied = copy_tree(it->path(), destination); !copied) return copied;
    } else if (auto copied = copy_file_replacing(it->path(), destination); !copied) {
      return copied;
    }
  }
  // A failed increment ends the loop like a normal end, so the error is checked here.
  if (error) return os_error(error);
  return {};
}

}  // namespace

Result<void> remove_file_dir(const std::string& path) {
  std::error_code error;
  (void)fs::status(path, error);
  if (error) return {};  // nothing at the path (links followed): nothing to do
  return remove_folder_tree(path);
}

Result<void> copy_file_to_path(const std::string& from, const std::string& to) {
  auto copied = copy_file_replacing(from, to);
  if (!copied) {
    logger::log_message(Level::error, "复制文件失败:path:" + from + ",报错信息" + copied.error());
    return copied;
  }
  logger::log_message(Level::info, "复制文件成功:from:" + from + ",to:" + to);
  return {};
}

Result<void> delete_file(const std::string& source) {
  if (::unlink(source.c_str()) != 0) {
    // Saved before logging, which could change errno.
    const std::string failure = os_error_text(errno);
    logger::log_message(Level::error, "删除文件失败:path:" + source + ",报错信息" + failure);
    return Error{failure};
  }
  return {};
}

Result<void> delete_dir(const std::string& source) {
  auto removed = remove_folder_tree(source);
  if (!removed) logger::log_message(Level::error, "删除文件夹失败:path:" + source + ",报错信息" + removed.error());
  return removed;
}

Result<void> copy_dir_all(const std::string& from, const std::string& to) {
  // Without this, copying /a to /a/b would find b while walking /a and start filling /a/b/b.
  if (lies_inside(to, from)) return Error{"the destination folder lies inside the source folder"};
  return copy_tree(from, to);
}

}  // namespace norva::handler::file
