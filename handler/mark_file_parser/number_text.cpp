/*
 * Reads numbers from text strictly and narrows doubles to signed integers without an out-of-range
 * cast. The two readers accept the whole text or return nothing, so a caller can tell "0" from
 * unreadable text and choose its own fallback.
 */
#include "handler/mark_file_parser/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "config/codec/debug_quoted.h"

namespace norva::handler::mark_file {

std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value never passes max or wraps. With max 65535 and value 6553,
    // a digit 5 allows 6553 and passes, while a digit 6 allows 6552 and fails. Needs max to be at
    // least 9, as max - digit is unsigned.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<double> read_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would take a minus sign itself, so "+-1" has to be stopped here.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  if (text.find('(') != std::string_view::npos) return std::nullopt;  // no "nan(...)"
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses leftovers: "1e" stops after the 1.
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero (or the nearest subnormal).
    const std::string copy(text);
    value = std::strtod(copy.c_str(), nullptr);
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::int16_t saturating_i16(double value) {
  // Not-a-number fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= -32768.0) return std::numeric_limits<std::int16_t>::min();
  if (value >= 32767.0) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(value);
}

std::int64_t saturating_i64(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -0x1p63) return std::numeric_limits<std::int64_t>::min();
  // 2^63 is used because the largest signed value has no exact double.
  if (value >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value);
}

std::string debug_text(const std::optional<std::string>& text) {
  return text ? "Some(" + codec::debug_quoted(*text) + ")" : "None";
}

}  // namespace norva::handler::mark_file
