#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace norva::platform {
namespace {

namespace fs = std::filesystem;

Error system_error_text(int error) {
  return Error{std::system_category().message(error) + " (os error " + std::to_string(error) + ")"};
}

// Creates a fresh temporary file beside `path`; its descriptor and name, or the errno of the
// failure. The name keeps a long file name short enough for the folder.
std::pair<int, fs::path> create_temporary(const fs::path& path, int& error) {
  static std::atomic<unsigned> counter{0};
  const std::string base = path.filename().string().substr(0, 180) + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = path.parent_path() / (base + "-" + std::to_string(counter++) + std::string(kTemporarySuffix));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return {fd, std::move(name)};
    if (errno != EEXIST) break;
  }
  error = errno;
  return {-1, {}};
}

// The rename itself reaches the disk with the folder.
void flush_folder_of(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

bool is_temporary_file_name(const fs::path& name) {
  const std::string text = name.filename().string();
  return text.size() >= kTemporarySuffix.size() &&
         text.compare(text.size() - kTemporarySuffix.size(), kTemporarySuffix.size(), kTemporarySuffix) == 0;
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Result<void> replace_file(const fs::path& path, std::string_view content) {
  return replace_file_with(path, [content](int fd) { return write_all(fd, content); });
}

Result<void> replace_file_with(const fs::path& path, const std::function<bool(int fd)>& fill, Flush flush) {
  int failure = 0;
  const auto [fd, temporary] = create_temporary(path, failure);
  if (fd < 0) return system_error_text(failure);
  if (!fill(fd)) failure = errno != 0 ? errno : EIO;
  if (failure == 0 && flush == Flush::to_disk && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return system_error_text(failure);
  }
  if (flush == Flush::to_disk) flush_folder_of(path);
  return {};
}

}  // namespace norva::platform
