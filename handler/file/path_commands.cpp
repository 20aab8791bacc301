/*
 * Answers questions about paths and writes folders and binary files, turning system failures into
 * error texts. Writing picks its target from the flag, either the path as given or one rebuilt
 * from checked components below the temp folder, then creates the missing parents and hands the
 * bytes to write_file_replacing. Counting walks folders recursively without entering links. The
 * functions share no state beyond the disk and the log.
 */
#include "handler/file/path_commands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "handler/file/io_text.h"
#include "handler/file/replace_file.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;
using logger::Level;

// Creates `folder` and its missing parents unless something is already there.
Result<void> ensure_folder(const fs::path& folder) {
  std::error_code error;
  // A bare name such as f.bin has an empty parent, which needs no folder. A plain file at this
  // path also passes here, so the failure then comes from the write that follows.
  if (folder.empty() || fs::exists(folder, error)) return {};
  fs::create_directories(folder, error);
  if (error) return os_error(error);
  return {};
}

// The components of a path meant to stay below the staging folder; none when it is absolute,
// climbs with "..", holds a NUL or names nothing.
std::optional<std::vector<std::string>> staging_components(const std::string& path) {
  // A NUL is refused because system calls end a path at it, so the file written would not be the
  // one named.
  if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Both separators split: "x/./y\z.bin" gives x, y and z.bin. Empty parts from doubled or
  // trailing separators and "." parts are dropped below.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // Only a part that is exactly ".." climbs; a name such as "..a" is an ordinary one.
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  // A path like "./" leaves no part and would name the temp folder itself.
  if (parts.empty()) return std::nullopt;
  return parts;
}

// The log gets the bare message; the prefix is added only to the answer.
Error logged_asset_failure(const std::string& message) {
  logger::log_message(Level::error, message);
  return Error{"asset not found: " + message};
}

}  // namespace

bool file_is_exist(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

Result<std::uint64_t> get_file_metadata(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0) return os_error(errno);
  // statx can succeed without a creation time, and stx_mask tells whether the field was filled.
  if ((info.stx_mask & STATX_BTIME) == 0) return os_error(ENOTSUP);
  // A negative second count would wrap to a huge number in the unsigned cast below.
  if (info.stx_btime.tv_sec < 0) return Error{"转换时间失败"};
  // Nanoseconds are cut, not rounded: 5 s and 250999999 ns give 5250.
  return static_cast<std::uint64_t>(info.stx_btime.tv_sec) * 1000 + info.stx_btime.tv_nsec / 1000000;
}

Result<std::vector<std::string>> read_file_directory(const std::string& source) {
  std::error_code error;
  fs::directory_iterator it(source, error);
  if (error) return os_error(error);
  std::vector<std::string> names;
  // A failed increment turns the iterator into the end, so the loop stops and the check after it
  // answers the error instead of a partial list.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) return os_error(error);
  return names;
}

Result<void> create_folder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) {
    std::string message = "创建文件夹失败:path:" + path + ",报错信息" + error_text(error);
    logger::log_message(Level::error, message);
    return Error{error_text(error)};
  }
  return {};
}

Result<std::string> write_bin_file(const std::vector<std::uint8_t>& buffer, const std::string& path, bool flag,
                                   const fs::path& data_dir) {
  fs::path target;
  if (flag) {
    target = path;
    const fs::path parent = target.parent_path();
    if (auto made = ensure_folder(parent); !made) {
      return logged_asset_failure("创建目录失败:path:" + parent.string() + ",报错信息" + made.error());
    }
  } else {
    const fs::path staging = data_dir / "temp";
    if (auto made = ensure_folder(staging); !made) {
      return logged_asset_failure("创建目录失败:path:" + staging.string() + ",报错信息" + made.error());
    }
    // The path is checked after the temp folder is made, so a refused path can still leave an
    // empty temp folder.
    const auto parts = staging_components(path);
    if (!parts) {
      return logged_asset_failure("写入bin文件失败:path:" + path + ",报错信息" +
                                  "the path must name a file inside the temp folder");
    }
    target = staging;
    for (const auto& part : *parts) target /= part;
  }
  // Needed for subfolders below temp, such as a in "a\b.bin"; with the flag set the parent is
  // already there.
  auto written = ensure_folder(target.parent_path());
  if (written) {
    written = write_file_replacing(target, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
  }
  if (!written) return logged_asset_failure("写入bin文件失败:path:" + path + ",报错信息" + written.error());
  return target.string();
}

// The top path is followed if it is a link, and a file given directly counts as 1 whatever its
// name. Below it, each folder adds the count of its own recursive call, and a failure at any depth
// fails the whole count.
Result<std::uint32_t> count_matching_files(const std::string& path, const std::string& filter) {
  std::error_code error;
  const fs::file_status top = fs::status(path, error);
  if (fs::is_regular_file(top)) return 1u;
  if (!fs::is_directory(top)) return 0u;
  std::uint32_t count = 0;
  fs::directory_iterator it(path, error);
  if (error) return os_error(error);
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // The entry's own status, not its target's: a link to a folder is therefore not entered, which
    // also keeps a link back to a parent from recursing forever. A link to a regular file still
    // counts by its own name.
    const fs::file_status own = it->symlink_status(error);
    if (error) return os_error(error);
    if (fs::is_directory(own)) {
      auto below = count_matching_files(it->path().string(), filter);
      if (!below) return below;
      count += *below;
    } else if (it->path().filename().string().find(filter) != std::string::npos && it->is_regular_file(error)) {
      ++count;
    }
    // A dangling link can leave an error from the check above; it is just not counted.
    error.clear();
  }
  if (error) return os_error(error);
  return count;
}

// An answer of 0 means either no match or a failure, which only the log tells apart.
std::uint32_t count_files_in_directory(const std::string& dir, const std::string& file_type) {
  auto counted = count_matching_files(dir, file_type);
  if (counted) return *counted;
  logger::log_message(Level::error, "统计文件目录内文件数量失败:dir:" + dir + ",报错信息" + counted.error());
  return 0;
}

}  // namespace norva::handler::file
