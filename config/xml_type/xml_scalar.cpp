/*
 * Turns XML scalar text into numbers and booleans and back, and handles the characters XML
 * reserves. The parsers share one contract: on success they set out and return true, on failure
 * they set error and leave out as it was. They skip no blanks, so text has to be trimmed
 * beforehand. Finite numbers go out as the shortest decimal that reads back to the same value,
 * without an exponent. append_escaped does not look for forbidden characters; is_xml_text is the
 * separate check for them.
 */
#include "config/xml_type/xml_scalar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "config/codec/utf8.h"

namespace norva::xml {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal float syntax: digits, an optional fraction (one side of "." may be empty), an optional
// exponent; or a special word. `text` has no sign.
bool is_float_syntax(std::string_view text) {
  if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity") || equals_ignoring_case(text, "nan")) {
    return true;
  }
  std::size_t i = 0;
  // Counts digits on both sides of the point, so "5." and ".5" pass while a lone point fails.
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // Stops "1e" and "1e+", of which from_chars would read just the 1 and ignore the rest.
    if (i == start) return false;
  }
  return i == text.size();
}

// Positional decimal from the shortest scientific text ("-1.2345e-07" -> "-0.00000012345").
std::string positional(std::string_view scientific) {
  std::string out;
  std::size_t i = 0;
  if (scientific[0] == '-') {
    out += '-';
    i = 1;
  }
  std::string digits;
  while (i < scientific.size() && scientific[i] != 'e') {
    if (scientific[i] != '.') digits += scientific[i];
    ++i;
  }
  int exponent = 0;
  // from_chars takes a minus but no plus, so the plus of e+03 is stepped over.
  if (i < scientific.size()) std::from_chars(scientific.data() + i + 1 + (scientific[i + 1] == '+'), scientific.data() + scientific.size(), exponent);
  // The value is 0.d1d2...dn * 10^(exponent + 1).
  const int point = exponent + 1;
  // 1.2345e-07 has exponent -7 and point -6: six zeros follow "0.", then 12345.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // 1.5e+03 has digits 15 and point 4, so two zeros are added: 1500.
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

template <class F>
std::string decimal_of(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Negative zero also equals 0, so signbit is what keeps its minus.
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  // Formatted in the precision of F: the float 35.9 gives 3.59e+01, while widening it to double
  // first would lead to 35.900001525878906.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return positional(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace

bool parse_u32(std::string_view text, std::uint32_t& out, std::string& error) {
  if (text.empty()) {
    error = "cannot parse integer from empty string";
    return false;
  }
  std::string_view digits = text;
  // One plus is allowed but no minus, so even -0 fails; a lone plus leaves nothing and fails
  // below.
  if (digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) {
    error = "invalid digit found in string";
    return false;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so value is at most 4294967295 before the next step and 64 bits
    // cannot overflow, however long the text is.
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      error = "number too large to fit in target type";
      return false;
    }
  }
  out = static_cast<std::uint32_t>(value);
  return true;
}

bool parse_f64(std::string_view text, double& out, std::string& error) {
  if (text.empty()) {
    error = "cannot parse float from empty string";
    return false;
  }
  const bool negative = text[0] == '-';
  std::string_view body = text;
  // from_chars refuses a plus, so the sign is taken off here and applied at the end. "+-1" fails
  // because its body still has a sign.
  if (text[0] == '+' || text[0] == '-') body.remove_prefix(1);
  if (!is_float_syntax(body)) {
    error = "invalid float literal";
    return false;
  }
  double value = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  // from_chars leaves value unchanged in this case, so it is set by hand: 1e999 gives infinity and
  // 1e-999 gives 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range: infinity for a large exponent, zero for a small one.
    const auto e = body.find_first_of("eE");
    value = e != std::string_view::npos && body[e + 1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
  }
  out = negative ? -value : value;
  return true;
}

bool parse_f32(std::string_view text, float& out, std::string& error) {
  double wide = 0;
  if (!parse_f64(text, wide, error)) return false;
  out = static_cast<float>(wide);
  return true;
}

bool parse_bool(std::string_view text, bool& out, std::string& error) {
  // Exact spellings only: "TRUE" and "t" pass, "T" and "tRUE" do not.
  static constexpr std::string_view truths[] = {"true", "True", "TRUE", "t", "yes", "Yes", "YES", "y", "1"};
  static constexpr std::string_view lies[] = {"false", "False", "FALSE", "f", "no", "No", "NO", "n", "0"};
  if (std::find(std::begin(truths), std::end(truths), text) != std::end(truths)) {
    out = true;
    return true;
  }
  if (std::find(std::begin(lies), std::end(lies), text) != std::end(lies)) {
    out = false;
    return true;
  }
  error = "Invalid boolean value '" + std::string(text) + "'";
  return false;
}

std::string decimal_text(double value) { return decimal_of(value); }
std::string decimal_text(float value) { return decimal_of(value); }

bool is_xml_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because a plain char may be signed, and bytes from 0x80 up would then compare
    // below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF).
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      return false;
    }
  }
  return true;
}

void append_escaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        // Quotes need escaping only inside an attribute value. Apostrophes are left alone, so that
        // value has to stand in double quotes.
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
}

namespace {

// Surrogates, FFFE, FFFF and most control characters are left out, so &#0; and &#1; fail although
// they are well-formed numbers.
bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

// Decodes in one pass without looking at its own output again: &amp;lt; becomes &lt; and not a
// less-than sign. On failure out holds the text decoded up to the bad reference.
bool resolve_references(std::string_view raw, std::string& out, std::string& error) {
  out.clear();
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    const std::size_t semi = raw.find(';', amp);
    // Caps the name at 11 characters, so a bare ampersand is not paired with a semicolon far along
    // in the text.
    if (semi == std::string_view::npos || semi - amp > 12) {
      error = "unterminated entity reference";
      return false;
    }
    const std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "apos") {
      out += '\'';
    } else if (name == "quot") {
      out += '"';
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // The number must be used up whole: 12z stops early, a value above 32 bits sets ec, and &#x;
      // has no digits at all.
      if (digits.empty() || result.ptr != digits.data() + digits.size() || result.ec != std::errc() ||
          !is_xml_char(code)) {
        error = "invalid character reference &" + std::string(name) + ";";
        return false;
      }
      codec::utf8::append_code_point(out, code);
    } else {
      error = "undefined entity &" + std::string(name) + ";";
      return false;
    }
    i = semi + 1;
  }
  return true;
}

}  // namespace norva::xml
