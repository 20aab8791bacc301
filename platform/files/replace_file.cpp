#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace norva::platform {
namespace {

namespace fs = std::filesystem;

Error system_error_text(int error) {
  return Error{std::system_category().message(error) + " (os error " + std::to_string(error) + ")"};
}

}  // namespace

std::pair<int, fs::path> create_temporary(const fs::path& path, mode_t mode, int& error) {
  static std::atomic<unsigned> counter{0};
  const std::string base = path.filename().string().substr(0, 180) + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = path.parent_path() / (base + "-" + std::to_string(counter++) + std::string(kTemporarySuffix));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return {fd, std::move(name)};
    if (errno != EEXIST) break;
  }
  error = errno;
  return {-1, {}};
}

namespace {

// The file being replaced, when there is one: the replacement takes over its mode and, where
// this process may give it, its owner and group, so that a private file stays private and an
// executable stays executable. The temporary is made readable by its owner only until then.
std::optional<struct stat> replaced_file(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info;
}

void take_over(int fd, const struct stat& replaced) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return;
  if (own.st_uid != replaced.st_uid || own.st_gid != replaced.st_gid) {
    // Only root may give a file away; a group of our own works for anyone. Failures keep ours.
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    if (::fstat(fd, &own) != 0) return;
  }
  // The set-id bits only with the owner and group they were given for: never a set-id program of
  // ours made from another user's.
  mode_t mode = replaced.st_mode & 01777;
  if (own.st_uid == replaced.st_uid) mode |= replaced.st_mode & S_ISUID;
  if (own.st_gid == replaced.st_gid) mode |= replaced.st_mode & S_ISGID;
  (void)::fchmod(fd, mode);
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

bool is_copy_temporary(const fs::path& name) {
  return is_temporary_file_name(name) || name.filename().string().ends_with(kPhotoPartSuffix);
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

Result<void> replace_file_with(const fs::path& path, const std::function<bool(int fd)>& fill, Flush flush,
                               mode_t new_file_mode) {
  int failure = 0;
  const auto replaced = replaced_file(path);
  const auto [fd, temporary] = create_temporary(path, replaced ? 0600 : new_file_mode, failure);
  if (fd < 0) return system_error_text(failure);
  if (replaced) take_over(fd, *replaced);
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
