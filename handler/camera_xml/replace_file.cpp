/*
 * Writes the bytes to a temporary sibling, flushes and closes it, and only then renames it over
 * the target. The first errno is kept in a local variable, so later steps and the clean-up cannot
 * change the failure that is answered.
 */
#include "handler/camera_xml/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "config/codec/failure.h"

namespace norva::handler::camera_xml {

namespace {

Error os_error(int code) { return make_error(codec::io_failure(code).message); }

// A name no other writer of this process or another one uses at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  // The process id separates processes and the counter separates calls within one: process 12
  // writing a.xml first uses a.xml.part-12-0, then a.xml.part-12-1.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temporary = path;
  temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temporary;
}

}  // namespace

Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, error);
    if (error) return os_error(error.value());
  }
  const std::filesystem::path temporary = temporary_beside(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return os_error(errno);
  std::size_t done = 0;
  int failure = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than offered, so the loop continues from what was accepted; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return os_error(failure);
  }
  return {};
}

}  // namespace norva::handler::camera_xml
