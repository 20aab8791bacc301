/*
 * Turns mount table text into entries: it cuts the text into lines, splits a line at its spaces,
 * then converts the numbers and decodes the paths. A line that does not fit is dropped silently,
 * so one bad line does not cost the others. Nothing is kept between calls.
 */
#include "platform/volumes/mountinfo.h"

#include <charconv>

namespace norva::platform {
namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Splits at single spaces; the kernel never writes an empty field.
std::vector<std::string_view> fields_of(std::string_view line) {
  // The views point into the text of `line` and last only as long as it does. An empty line gives
  // one empty field.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t space = line.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? line.size() : space;
    fields.push_back(line.substr(start, end - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return fields;
}

template <typename Number>
bool read_number(std::string_view text, Number& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must fill the whole text: "8x" stops early, "-4" fails for an unsigned type, and a
  // value too large for the type is an error.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string decode_octal_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Decoded bytes are not looked at again, so
    // "\134040" becomes the text "\040".
    if (text[i] == '\\' && i + 3 < text.size() && is_octal(text[i + 1]) && is_octal(text[i + 2]) &&
        is_octal(text[i + 3])) {
      const int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
      if (value <= 0xFF) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::optional<MountEntry> parse_mountinfo_line(std::string_view line) {
  const auto fields = fields_of(line);
  // Six fixed fields, any number of optional ones, the separator "-", then three more.
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  // With two optional fields the "-" is field 8, the type field 9 and the source field 10. Without
  // a "-" the search runs off the end, which fails here too.
  if (fields.size() < 6 || separator + 2 >= fields.size()) return std::nullopt;
  MountEntry entry;
  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos || !read_number(fields[0], entry.mount_id) ||
      !read_number(device.substr(0, colon), entry.major) || !read_number(device.substr(colon + 1), entry.minor) ||
      fields[4].empty()) {
    return std::nullopt;
  }
  // Decoding has to follow the split, since a decoded space would otherwise cut a path in two.
  entry.root = decode_octal_escapes(fields[3]);
  entry.mount_point = decode_octal_escapes(fields[4]);
  entry.fs_type = decode_octal_escapes(fields[separator + 1]);
  entry.source = decode_octal_escapes(fields[separator + 2]);
  return entry;
}

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (auto entry = parse_mountinfo_line(text.substr(start, end - start))) entries.push_back(std::move(*entry));
    start = end + 1;
  }
  return entries;
}

}  // namespace norva::platform
