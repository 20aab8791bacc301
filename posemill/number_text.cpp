/*
 * Converts numbers with std::from_chars and std::to_chars, which do not depend on the process
 * locale. The readers trim white space, deal with a leading plus themselves and accept a text only
 * if all of it is used; otherwise they return 0, so a caller cannot tell bad text from a real
 * zero. text_to_float relies on text_to_double and adds only the narrowing.
 */
#include "posemill/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace posemill {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's characters, not a copy; blank text becomes empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Only text is folded, so lower must already be in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// [digits][.digits][(e|E)[+-]digits] with at least one mantissa digit.
bool is_decimal(std::string_view t) {
  std::size_t i = 0, mantissa_digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++mantissa_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++mantissa_digits;
  }
  // "5." and ".5" pass; "." and "e5" stop here.
  if (mantissa_digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    // "1e" must fail as a whole; std::from_chars alone would read the 1 and stop at the e.
    if (i == exponent_start) return false;
  }
  return i == t.size();
}

// The power of ten of the leading digit of a text that passed is_decimal and is not zero.
long decimal_order(std::string_view t) {
  const std::size_t e = t.find_first_of("eE");
  const std::string_view mantissa = t.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = t.substr(e + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // std::from_chars takes no leading plus, hence its removal above. An exponent too large for
    // long is replaced by a huge one of the same sign, since only the direction matters.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) {
      exponent = (!digits.empty() && digits.front() == '-') ? -100000 : 100000;
    }
  }
  // Without a point, find gives npos and min places the point at the end of the mantissa.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  // In "123" the point is at 3 and the first digit at 0, giving 2; in "0.001" they are at 1 and 4,
  // giving -3.
  const long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return position + exponent;
}

}  // namespace

int text_to_int(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this, "+-1" would lose its plus and be read as -1.
    if (!text.empty() && text.front() == '-') return 0;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters and values outside int, such as 2147483648, both give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

double text_to_double(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double magnitude;
  if (equals_ignoring_case(text, "inf")) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(text, "nan")) {
    return std::numeric_limits<double>::quiet_NaN();
  } else if (is_decimal(text)) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // std::from_chars leaves magnitude unset in this case, so it has to be assigned: "1e-400" has
    // order -400 and gives 0, "1e400" gives infinity.
    if (error == std::errc::result_out_of_range) {
      // Too large reads as infinity, too small as zero.
      magnitude = decimal_order(text) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc() || end != text.data() + text.size()) {
      return 0.0;
    }
  } else {
    return 0.0;
  }
  return negative ? -magnitude : magnitude;
}

float text_to_float(std::string_view text) {
  const double value = text_to_double(text);
  // Converting a finite double outside the range of float is undefined in C++, so 1e39 is mapped
  // to infinity explicitly.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

void append_fixed(std::string& out, double value, int decimals) {
  if (std::isnan(value)) {
    out.append("nan");
    return;
  }
  if (value == 0.0) value = 0.0;  // drop the sign of -0
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    out.append("nan");
    return;
  }
  out.append(buffer, end);
}

}  // namespace posemill
