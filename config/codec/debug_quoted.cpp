/*
 * Quotes a text for messages byte by byte, escaping quotes, backslashes and control bytes and
 * copying the rest.
 */
#include "config/codec/debug_quoted.h"

namespace norva::codec {

std::string debug_quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u{";
          // No leading zero: 0x1b gives 1b, 0x01 gives 1.
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 0xF];
          out += '}';
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace norva::codec
