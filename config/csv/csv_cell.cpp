#include "config/csv/csv_cell.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace norva::csv {
namespace {

bool fail(CellFailure& failure, const char* reason) {
  failure.reason = reason;
  failure.names_cell = true;
  return false;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal float syntax without sign: digits, optional point and fraction (at least one digit in
// all), optional exponent with optional sign and at least one digit.
bool is_decimal_float(std::string_view s) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == exponent_start) return false;
  }
  return i == s.size();
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

bool parse_float_cell(std::string_view cell, double& out, CellFailure& failure) {
  if (cell.empty()) return fail(failure, "cannot parse float from empty string");
  bool negative = false;
  std::string_view body = cell;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  double value = 0;
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(body, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (is_decimal_float(body)) {
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error == std::errc::result_out_of_range || end != body.data() + body.size()) {
      // Beyond the range of a double: strtod gives the infinity or the (sub)normal nearest.
      const std::string copy(body);
      value = std::strtod(copy.c_str(), nullptr);
    }
  } else {
    return fail(failure, "invalid float literal");
  }
  out = negative ? -value : value;
  return true;
}

bool parse_unsigned_cell(std::string_view cell, std::uint64_t max, std::uint64_t& out,
                         CellFailure& failure) {
  int base = 10;
  std::string_view digits = cell;
  if (digits.size() >= 2 && digits[0] == '0' && digits[1] == 'x') {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return fail(failure, "cannot parse integer from empty string");
  if (digits[0] == '+') {
    digits.remove_prefix(1);
    if (digits.empty()) return fail(failure, "invalid digit found in string");
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int d = digit_value(c, base);
    if (d < 0) return fail(failure, "invalid digit found in string");
    if (value > (max - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) {
      return fail(failure, "number too large to fit in target type");
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  out = value;
  return true;
}

bool parse_bool_cell(std::string_view cell, bool& out, CellFailure& failure) {
  if (cell == "true") {
    out = true;
    return true;
  }
  if (cell == "false") {
    out = false;
    return true;
  }
  return fail(failure, "provided string was not `true` or `false`");
}

}  // namespace norva::csv
