/*
 * Copies files into flight folders, one at a time or as a whole tree. The folder walk hands each
 * regular file to the single-file copy, which opens the source, takes its size and lets the file
 * replacement call back to move the bytes into the new file. A copy counts only if the bytes moved
 * match the size taken at the start, and the shared byte counter grows only after the target is in
 * place. A file that fails does not end the walk.
 */
#include "handler/copy_file/copy_one_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/codec/failure.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"

namespace norva::handler::copy_file {
namespace {

namespace fs = std::filesystem;
using logger::Level;
using logger::log_message;

Error os_failure(int error) { return Error{codec::io_failure(error).text()}; }

// Moves every byte from `in` to `out` in the kernel where it can (copy_file_range), else through a
// buffer. Counts what was written into `written`; false with errno set on a failure.
bool transfer(int in, int out, std::uint64_t& written) {
  // The kernel copy is given up only while nothing is written yet, for errors that mean it cannot
  // serve this pair of files. The same error after some bytes is a failure of the copy.
  bool kernel_copy = true;
  std::string buffer;
  for (;;) {
    ssize_t moved = 0;
    if (kernel_copy) {
      // Null offsets make both descriptors advance their own positions, so the next round goes on
      // where this one ended. One call asks for at most 1 GiB, so a larger file takes several
      // rounds and a last one that returns 0.
      moved = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
      if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && written == 0) {
        kernel_copy = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(1 << 20);
      moved = ::read(in, buffer.data(), buffer.size());
      if (moved > 0 && !platform::write_all(out, std::string_view(buffer.data(), static_cast<std::size_t>(moved)))) {
        return false;
      }
    }
    if (moved < 0) {
      // An interrupted call moved nothing, so it is simply repeated.
      if (errno == EINTR) continue;
      return false;
    }
    if (moved == 0) return true;
    written += static_cast<std::uint64_t>(moved);
  }
}

}  // namespace

Result<void> copy_one_file(const fs::path& source, const fs::path& target, ByteCounter& copied) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return os_failure(errno);
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : (errno != 0 ? errno : EINVAL);
    ::close(in);
    return os_failure(error);
  }
  const auto expected = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t written = 0;
  // Tells a wrong length apart from a system error: the callback can only answer false, so this
  // flag selects the message with both numbers, such as "120000 / 300000" for a source that ended
  // early.
  bool short_copy = false;
  auto done = platform::replace_file_with(
      target,
      [&](int out) {
        if (!transfer(in, out, written)) return false;
        if (written == expected) return true;
        short_copy = true;
        errno = EIO;
        return false;
      },
      platform::Flush::none);
  ::close(in);
  if (short_copy) {
    return make_error("复制长度不符: " + std::to_string(written) + " / " + std::to_string(expected) + " 字节");
  }
  if (!done) return done;
  copied += written;
  return {};
}

void copy_dir_recursive(const fs::path& source, const fs::path& target, ByteCounter& copied,
                        const std::function<bool()>& stop, const FileCopyFailed& failed) {
  std::error_code error;
  fs::directory_iterator entries(source, error);
  if (error) {
    log_message(Level::error, "源路径错误" + error.message());
    return;
  }
  for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) {
      log_message(Level::error, "拷贝架次路径错误" + error.message());
      return;
    }
    const fs::directory_entry& entry = *entries;
    const fs::path name = entry.path().filename();
    if (name.empty()) continue;
    std::error_code kind_error;
    // Looks at the entry itself, not at what it links to, so a link back to a parent folder cannot
    // make the recursion endless.
    const fs::file_status status = entry.symlink_status(kind_error);
    if (kind_error || fs::is_symlink(status)) continue;
    if (fs::is_directory(status)) {
      const fs::path folder = target / name;
      fs::create_directories(folder, error);
      if (error) {
        log_message(Level::error, "源路径错误" + error.message());
        error.clear();
        continue;
      }
      copy_dir_recursive(entry.path(), folder, copied, stop, failed);
    } else if (fs::is_regular_file(status) && !stop()) {
      auto done = copy_one_file(entry.path(), target / name, copied);
      if (!done && failed) failed(entry.path(), target / name, done.error());
    }
  }
}

}  // namespace norva::handler::copy_file
