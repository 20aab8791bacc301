// Fuzzes the photo names: the input is a flight label, a lens group, a group name and a folder,
// separated by 0x01 bytes (a first byte with its low bit set marks the row filtered). A name is
// always one plain file-name component, or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/file_name/plain_file_name.h"
#include "handler/copy_file/photo_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::copy_file;
  if (size == 0) return 0;
  const bool filtered = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t end = text.find('\x01', start);
    if (end == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.emplace_back(text.substr(std::min(start, text.size())));
  parts.resize(4);

  const std::string number = flight_number_text(parts[0]);
  if (!norva::file_name::is_plain(number)) __builtin_trap();
  norva::FilterPos row;
  row.photogroup_name = parts[1];
  row.group_name = parts[2];
  if (!parts[3].empty()) row.directory = parts[3];
  row.filter = filtered;
  const auto photo = photo_file_name(number, row);
  if (photo.ok()) {
    if (!norva::file_name::is_plain(photo->name)) __builtin_trap();
    if (photo->target && !photo->target->ends_with("/" + photo->name)) __builtin_trap();
  }
  return 0;
}
