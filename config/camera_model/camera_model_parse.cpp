// The normalisation of free model texts (camera information files, the offset table's names,
// command arguments) to compact names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "config/codec/utf8.h"

namespace norva {
namespace {

// Decodes UTF-8; nothing when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t bad_length = 0;
    const std::size_t length = codec::utf8::sequence_length(s + i, text.size() - i, bad_length);
    if (length == 0) return std::nullopt;
    char32_t cp = length == 1 ? s[i] : s[i] & (0x7F >> length);  // the lead byte's value bits
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Appends the upper-case mapping of `c` when it is ASCII; false when it is not, since a compact
// name holds ASCII only. A few non-ASCII letters map to ASCII capitals.
bool append_upper_ascii(char32_t c, std::string& out) {
  if (c >= 'a' && c <= 'z') {
    out += static_cast<char>(c - 'a' + 'A');
    return true;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  switch (c) {
    case 0x0131: out += "I"; return true;    // dotless i
    case 0x017F: out += "S"; return true;    // long s
    case 0xFB00: out += "FF"; return true;   // ligatures
    case 0xFB01: out += "FI"; return true;
    case 0xFB02: out += "FL"; return true;
    case 0xFB03: out += "FFI"; return true;
    case 0xFB04: out += "FFL"; return true;
    case 0xFB05: out += "ST"; return true;
    case 0xFB06: out += "ST"; return true;
    default: return false;
  }
}

std::optional<std::string> normalise(std::string_view text) {
  const auto decoded = decode_utf8(text);
  if (!decoded) return std::nullopt;
  std::size_t begin = 0;
  std::size_t end = decoded->size();
  while (begin < end && is_white_space((*decoded)[begin])) ++begin;
  while (end > begin && is_white_space((*decoded)[end - 1])) --end;
  std::string upper;
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = (*decoded)[i];
    if (c == U' ') continue;
    if (!append_upper_ascii(c, upper)) return std::nullopt;
  }
  std::string out;
  for (const char c : upper) {
    if (c == '-') continue;
    out += c == '.' ? '_' : c;
  }
  return out;
}

}  // namespace

Result<CameraModel> parse_camera_model(std::string_view text) {
  if (const auto normal = normalise(text)) {
    if (const auto model = camera_model_from_compact_name(*normal)) return *model;
  }
  return Error{"未知相机型号: " + std::string(text)};
}

}  // namespace norva
