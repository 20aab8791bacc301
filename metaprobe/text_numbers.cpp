/*
 * Finds the number at the front of a text by scanning its characters, then converts just that
 * part. Both readers skip white space and take an optional sign first; the integer reader adds up
 * digits itself, while the double reader hands the marked piece to strtod. Neither reports
 * failure, so a caller cannot tell a missing number from a real 0.
 */
#include "metaprobe/text_numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace metaprobe {
namespace {

// The cast matters: isspace is undefined for negative values, which bytes above 127 can be where
// char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

}  // namespace

std::int32_t readLeadingInt32(std::string_view text) {
  std::size_t i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t digitsStart = i;
  const std::size_t digitsEnd = skipDigits(text, i);
  if (digitsEnd == digitsStart) return 0;
  // 2147483648, the magnitude of the smallest int32, which is one more than the largest.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (std::size_t k = digitsStart; k < digitsEnd; ++k) {
    magnitude = magnitude * 10 + (text[k] - '0');
    // Stopping here keeps a long run of digits from overflowing the 64-bit sum; the result
    // saturates anyway.
    if (magnitude > limit) break;
  }
  if (negative) {
    return magnitude >= limit ? std::numeric_limits<std::int32_t>::min()
                              : static_cast<std::int32_t>(-magnitude);
  }
  return magnitude >= limit ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(magnitude);
}

double readLeadingDouble(std::string_view text) {
  const std::size_t start = skipSpace(text);
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intEnd = skipDigits(text, i);
  std::size_t end = intEnd;
  bool anyDigit = intEnd > i;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fracEnd = skipDigits(text, end + 1);
    anyDigit = anyDigit || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!anyDigit) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t expEnd = skipDigits(text, e);
    // An exponent without digits is left out, so "1e+" reads as 1.
    if (expEnd > e) end = expEnd;
  }
  // Passing only the scanned piece keeps strtod from accepting forms such as "0x10", which must
  // read as 0.
  const std::string number(text.substr(start, end - start));
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  // Underflow also sets ERANGE, but its tiny or zero result is kept.
  if (errno == ERANGE && std::isinf(value)) {
    value = std::copysign(std::numeric_limits<double>::max(), value);
  }
  return value;
}

}  // namespace metaprobe
