// UTF-8 checks shared by the writer (replacing bad bytes) and the text reader (refusing them), and
// the encoding of one code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace norva::codec::utf8 {

// Length of the well-formed UTF-8 sequence at `p` (at most `available` bytes), or 0 when it is
// not one; then `bad_length` is the length of its maximal ill-formed prefix (at least 1).
inline std::size_t sequence_length(const unsigned char* p, std::size_t available, std::size_t& bad_length) {
  const unsigned char lead = p[0];
  std::size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    bad_length = 1;
    return 0;
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= available) {
      bad_length = i;
      return 0;
    }
    const unsigned char c = p[i];
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    if (c < lo || c > hi) {
      bad_length = i;
      return 0;
    }
  }
  return need + 1;
}

inline bool is_valid(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t n = sequence_length(p, static_cast<std::size_t>(end - p), bad);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

// The text with every ill-formed sequence replaced by U+FFFD (file names are bytes).
inline std::string replace_invalid(std::string_view text) {
  if (is_valid(text)) return std::string(text);
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    std::size_t bad = 0;
    const std::size_t n = *p < 0x80 ? 1 : sequence_length(p, static_cast<std::size_t>(end - p), bad);
    if (n != 0) {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      p += bad;
    }
  }
  return out;
}

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF).
inline void append_code_point(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace norva::codec::utf8
