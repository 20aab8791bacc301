/*
 * Gets the shortest round-trip digits from std::to_chars, splits them into a digit run and an
 * exponent, and lays them out again as a plain decimal or in exponent form. Non-finite values and
 * zeros are settled before that.
 */
#include "config/codec/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace norva::codec {

void append_float_text(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form, e.g. "-1.2345e+07" or "5e-324".
  char sci[32];
  const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const char* p = sci;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  // The shortest form of a double has at most 17 significant digits.
  char digits[20];
  int length = 0;
  while (*p != 'e') {
    if (*p != '.') digits[length++] = *p;
    ++p;
  }
  ++p;  // 'e'
  int exponent = 0;
  // from_chars does not accept a plus sign, so it is stepped over.
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);

  // value = 0.d1d2...dn * 10^kk
  const int kk = exponent + 1;
  // For 1234.5 the digits are 12345, kk is 4 and k is -1, so the point falls after four digits.
  const int k = kk - length;
  if (k >= 0 && kk <= 16) {
    out.append(digits, static_cast<std::size_t>(length));
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out.append(digits, static_cast<std::size_t>(kk));
    out += '.';
    out.append(digits + kk, static_cast<std::size_t>(length - kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out.append(digits, static_cast<std::size_t>(length));
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(length - 1));
    }
    out += 'e';
    char exp_text[8];
    const auto end = std::to_chars(exp_text, exp_text + sizeof exp_text, kk - 1).ptr;
    out.append(exp_text, end);
  }
}

std::string float_text(double value) {
  std::string out;
  append_float_text(out, value);
  return out;
}

}  // namespace norva::codec
