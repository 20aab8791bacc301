// Cuts arbitrary bytes into lines and the lines into POS cells: no crash; lines never hold a line
// feed and are valid UTF-8; cells never hold their separator; rows keep their count.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/codec/utf8.h"
#include "handler/camera_data/pos_text.h"
#include "handler/file/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = norva::handler::file::split_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lines) return 0;
  for (const auto& line : *lines) {
    if (line.find('\n') != std::string::npos || !norva::codec::utf8::is_valid(line)) std::abort();
  }
  const std::uint32_t ignore = size > 0 ? data[0] % 8 : 0;
  const std::uint8_t split_type = size > 1 ? data[1] % 5 : 0;
  const auto type = norva::handler::camera_data::split_type_of(split_type);
  const char separator = norva::separator_of(type);
  const auto split = norva::handler::camera_data::split_rows(*lines, ignore, type);
  if (split.head.size() + split.body.size() != lines->size()) std::abort();
  for (const auto* rows : {&split.head, &split.body}) {
    for (const auto& row : *rows) {
      if (row.empty()) std::abort();
      for (const auto& cell : row) {
        if (cell.find(separator) != std::string::npos) std::abort();
      }
    }
  }
  return 0;
}
