/*
 * Reads and writes whole files by path, with failures handed back as results. The readers open a
 * descriptor and pass it to one shared loop, which owns it from then on and closes it on both ways
 * out. They differ in how they treat bad UTF-8: the string reader replaces it, while the line
 * reader fails on it. Writing is left to write_file_replacing.
 */
#include "handler/file/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/codec/utf8.h"
#include "handler/file/io_text.h"
#include "handler/file/replace_file.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {

Result<void> write_text_file(std::string_view data, const std::string& path) {
  return write_file_replacing(path, data);
}

namespace {

// Reads `fd` to its end and closes it.
Result<std::string> read_and_close(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal can interrupt the read before a byte arrives; that is no failure, so the read is
      // repeated.
      if (errno == EINTR) continue;
      // Kept before the close, which may overwrite errno.
      const int error = errno;
      ::close(fd);
      return os_error(error);
    }
    // Only 0 marks the end; a read shorter than the buffer does not, so the loop goes on.
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  return read_and_close(fd);
}

Result<std::string> read_file_to_string(const std::string& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return Error{bytes.error()};
  return codec::utf8::replace_invalid(*bytes);
}

Result<std::vector<std::string>> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // One past the line feed, or the end of the bytes for a last line without one. For "a\nb" the
    // first line spans 0 to 2 and the second 2 to 3.
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view line = bytes.substr(start, next - start);
    if (!codec::utf8::is_valid(line)) return Error{"stream did not contain valid UTF-8"};
    if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
      // One carriage return goes, and only before a line feed: "a\r\r\n" gives "a\r", and a last
      // "a\r" without a line feed stays whole.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

Result<std::vector<std::string>> read_file_by_line(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const std::string failure = os_error_text(errno);
    logger::log_message(logger::Level::error, "读取逐行文件失败:path:" + path + ",报错信息" + failure);
    return std::vector<std::string>{};
  }
  auto bytes = read_and_close(fd);
  // A folder opens but cannot be read, so it ends here as an error, unlike a path that fails to
  // open.
  if (!bytes) return Error{bytes.error()};
  return split_lines(*bytes);
}

}  // namespace norva::handler::file
