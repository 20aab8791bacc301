// Cuts arbitrary bytes into lines: no crash; lines never hold a line feed and are valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/codec/utf8.h"
#include "handler/file/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = norva::handler::file::split_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lines) return 0;
  for (const auto& line : *lines) {
    if (line.find('\n') != std::string::npos || !norva::codec::utf8::is_valid(line)) std::abort();
  }
  return 0;
}
