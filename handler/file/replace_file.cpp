#include "handler/file/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "handler/file/io_text.h"
#include "platform/files/replace_file.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

// The file a write lands in: the target of a link at `path`, else `path` itself.
fs::path write_destination(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path : resolved;
}

// Creates a fresh temporary file beside `target`; its descriptor and name.
Result<std::pair<int, fs::path>> create_temporary(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.parent_path();
  const std::string base = target.filename().string().substr(0, 180) + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name =
        folder / (base + "-" + std::to_string(counter.fetch_add(1)) + std::string(platform::kTemporarySuffix));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_pair(fd, name);
    if (errno != EEXIST) return os_error(errno);
  }
  return os_error(EEXIST);
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Fills a temporary file through `fill(fd)` (which sets errno on failure) and renames it over `path`.
template <class Fill>
Result<void> replace_with(const fs::path& path, Fill fill) {
  const fs::path target = write_destination(path);
  auto temporary = create_temporary(target);
  if (!temporary) return Error{temporary.error()};
  const auto [fd, name] = *temporary;
  int failure = fill(fd) ? 0 : errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(name.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(name.c_str());
    return os_error(failure);
  }
  return {};
}

}  // namespace

Result<void> write_file_replacing(const fs::path& path, std::string_view bytes) {
  return platform::replace_file(write_destination(path), bytes);
}

Result<void> copy_file_replacing(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return os_error(errno);
  struct stat info {};
  if (::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(in);
    return os_error(error);
  }
  auto copied = replace_with(to, [&](int out) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (got == 0) return true;
      if (!write_all(out, buffer, static_cast<std::size_t>(got))) return false;
    }
  });
  ::close(in);
  return copied;
}

}  // namespace norva::handler::file
