#include "handler/file/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Copies what is left to read from `in` into `out`; false with errno set on failure.
bool copy_rest(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!platform::write_all(out, std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
  }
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
  auto copied = platform::replace_file_with(
      write_destination(to), [in](int out) { return copy_rest(in, out); }, platform::Flush::none,
      info.st_mode & 0777);
  ::close(in);
  return copied;
}

}  // namespace norva::handler::file
