/*
 * Reads a whole regular file into memory and, once it is open, has a single path that closes the
 * descriptor before the bytes or the failure text are returned.
 */
#include "handler/camera_files/camera_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace norva::handler::camera_files {

Result<std::string> read_camera_file(const std::filesystem::path& path) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return make_error(std::strerror(errno));
  std::string bytes;
  struct stat info {};
  std::string failure;
  if (::fstat(fd, &info) != 0) {
    failure = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = "不是文件";
  } else if (static_cast<std::size_t>(info.st_size) > kCameraFileLimit) {
    failure = "文件超过4MiB";
  } else {
    char buffer[65536];
    while (failure.empty()) {
      // Each block is measured before it is appended, so bytes never exceeds the limit; an
      // interrupted read is tried again.
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        failure = std::strerror(errno);
      } else if (bytes.size() + static_cast<std::size_t>(n) > kCameraFileLimit) {
        failure = "文件超过4MiB";  // grew while read
      } else {
        bytes.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  ::close(fd);
  if (!failure.empty()) return make_error(std::move(failure));
  return bytes;
}

}  // namespace norva::handler::camera_files
