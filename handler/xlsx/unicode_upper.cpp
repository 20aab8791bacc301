/*
 * Upper-cases text through the C library's wide-character mapping. Each code point is decoded,
 * mapped in a fixed C.UTF-8 locale and encoded again, so the process's own locale has no effect on
 * the result.
 */
#include "handler/xlsx/unicode_upper.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "config/codec/utf8.h"

namespace norva::handler::xlsx {
namespace {

locale_t utf8_locale() {
  // Created once and kept for the life of the process. It is null when the system lacks the
  // locale, and unicode_upper then leaves the letters unchanged.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// The code point starting at `text[at]` and its length in bytes, or length 0 when the bytes there
// are not a well-formed UTF-8 sequence.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  std::size_t bad = 0;
  const std::size_t length = codec::utf8::sequence_length(p, text.size() - at, bad);
  if (length == 0) return {0, 0};
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The mask strips the length marker from the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 <<
  // 6) | 0x29 gives U+00E9.
  char32_t point = p[0] & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (p[i] & 0x3F);
  return {point, length};
}

}  // namespace

std::string unicode_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const locale_t locale = utf8_locale();
  for (std::size_t at = 0; at < text.size();) {
    const auto [point, length] = decode(text, at);
    if (length == 0) {
      // Only one byte is passed over, so decoding resumes at the very next one.
      out += text[at++];
      continue;
    }
    const char32_t upper =
        locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(point), locale)) : point;
    codec::utf8::append_code_point(out, static_cast<std::uint32_t>(upper));
    at += length;
  }
  return out;
}

}  // namespace norva::handler::xlsx
