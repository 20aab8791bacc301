/*
 * Decodes what binary workbooks store as code units and code numbers into UTF-8 text, and gives a
 * substitute instead of failing when a unit or code has no meaning.
 */
#include "config/xlsx_reader/binary_text.h"

namespace norva::xlsx::detail {

namespace {

// Appends one code point as one to four bytes. It does not check for surrogates or values above
// 0x10FFFF; utf8_of passes neither. For example, 0x578B becomes E5 9E 8B.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8_of(const std::vector<std::uint16_t>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // increment consumes the low half, which would otherwise be read again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      // Reached by a low half on its own and by a high half that is last or has no low half after
      // it. Only this unit is replaced; the next one is decoded normally.
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

std::string error_text(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    // The number is written in decimal, so code 0x30 gives "#ERR48".
    default: return "#ERR" + std::to_string(code);
  }
}

}  // namespace norva::xlsx::detail
