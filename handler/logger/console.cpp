/*
 * Prints whole lines to a stream that can be switched at run time through an atomic.
 */
#include "handler/logger/console.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace norva::handler::console {
namespace {

std::atomic<Stream> chosen_stream{Stream::standard_output};
std::mutex write_mutex;

}  // namespace

void set_console_stream(Stream stream) { chosen_stream.store(stream); }

void print_console_line(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  std::FILE* out = chosen_stream.load() == Stream::standard_error ? stderr : stdout;
  // The line is already complete here, so the lock covers just the write and its flush.
  const std::lock_guard lock(write_mutex);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace norva::handler::console
