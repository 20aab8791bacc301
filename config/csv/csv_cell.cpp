/*
 * Turns the text of one CSV cell into a double, an unsigned integer or a bool, or else into a
 * reason in CellFailure. The whole cell has to match, so surrounding blanks are refused. Floats
 * take up to three steps: one exact division for short plain decimals, from_chars for the other
 * forms, and strtod for what from_chars reports as out of range. `out` is written on success only.
 */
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

// Only `text` is folded, and only its ASCII letters; `lower` must be lower case already.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Plain decimals ("30.007719937") of at most 15 significant digits and 22 fraction digits are
// exact as integer over power of ten, and one division rounds them correctly.
bool parse_plain_decimal(std::string_view s, double& out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = s.data();
  const char* const end = p + s.size();
  // May wrap around on a long run of digits. That is defined for unsigned values, and the digit
  // count below then rejects the result.
  std::uint64_t mantissa = 0;
  const char* const whole_start = p;
  while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  std::size_t digits = static_cast<std::size_t>(p - whole_start);
  std::size_t fraction = 0;
  if (p < end && *p == '.') {
    const char* const fraction_start = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    fraction = static_cast<std::size_t>(p - fraction_start);
    digits += fraction;
  }
  if (p != end || digits == 0 || digits > 15 || fraction > 22) return false;
  out = static_cast<double>(mantissa) / kPowers[fraction];
  return true;
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A letter gets its value before the base is looked at: 'f' is 15 in base 16 but -1 in base 10.
  return v < base ? v : -1;
}

}  // namespace

bool parse_float_cell(std::string_view cell, double& out, CellFailure& failure) {
  if (cell.empty()) return fail(failure, "cannot parse float from empty string");
  bool negative = false;
  std::string_view body = cell;
  // from_chars accepts no leading '+', so the sign comes off here. It is applied to the finished
  // value, which lets a negative zero keep its sign.
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  double value = 0;
  if (parse_plain_decimal(body, value)) {
    out = negative ? -value : value;
    return true;
  }
  const char* const end = body.data() + body.size();
  const auto [stop, error] = std::from_chars(body.data(), end, value);
  // For a lone "+" the body is empty and `stop` equals `end`, so only the error code tells that
  // nothing was read. Out of range passes on to the step below.
  if (stop != end || error == std::errc::invalid_argument) return fail(failure, "invalid float literal");
  if (std::isnan(value) && !equals_ignoring_case(body, "nan")) {  // "nan(...)" is no float here
    return fail(failure, "invalid float literal");
  }
  // from_chars leaves `value` unchanged in this case. strtod needs a terminated string, which a
  // view does not promise, hence the copy.
  if (error == std::errc::result_out_of_range) {
    // Beyond the range of a double: strtod gives the infinity or the (sub)normal nearest.
    const std::string copy(body);
    value = std::strtod(copy.c_str(), nullptr);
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
    // Tests value * base + d <= max without overflowing. With max 255 and value 25, digit 5 gives
    // a limit of 25 and passes, while digit 6 gives 24 and fails. `max` must be at least base - 1,
    // or the subtraction could wrap.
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
