#include "handler/puzzles/frame_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "config/codec/failure.h"
#include "config/csv/utf8_check.h"
#include "config/base64/base64.h"
#include "platform/process/process.h"

namespace norva::handler::puzzles {
namespace {

std::string os_error(int error) { return codec::io_failure(error).text(); }

Result<std::string> read_head(const std::string& photo) {
  const int fd = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{os_error(errno)};
  std::string head(kFrameHeadSize, '\0');
  std::size_t filled = 0;
  std::optional<std::string> failure;
  while (filled < head.size()) {
    const ssize_t n = ::read(fd, head.data() + filled, head.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = os_error(errno);
    else if (n == 0) failure = "failed to fill whole buffer";
    if (failure) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failure) return Error{*failure};
  return head;
}

}  // namespace

Result<std::string> probe_image_frame(const std::filesystem::path& metaprobe, const std::string& photo) {
  auto head = read_head(photo);
  if (!head) return Error{head.error()};
  platform::ProcessOptions options;
  options.program = metaprobe;
  options.args = {base64::encode(photo)};
  options.stdin_mode = platform::StreamMode::kPipe;
  options.stdout_mode = platform::StreamMode::kPipe;
  options.stderr_mode = platform::StreamMode::kInherit;
  // One child a photo: spawned without copying our memory map; it ends once its input is closed.
  options.die_with_starter = false;
  auto child = platform::ChildProcess::start(options);
  if (!child) return Error{child.error()};
  // metaprobe reads no more than the head: a write that finds its input closed early is not an
  // error of the photo, its output still decides.
  const auto written = child->write_stdin(*head);
  child->close_stdin();
  auto output = child->read_to_end();
  child->wait();
  if (output.failure) return Error{*output.failure};
  if (!written && output.out.empty()) return Error{written.error()};
  if (csv::first_invalid_utf8(output.out)) return Error{"stream did not contain valid UTF-8"};
  return std::move(output.out);
}

}  // namespace norva::handler::puzzles
