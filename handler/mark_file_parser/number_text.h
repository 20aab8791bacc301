// The strict number readings that mark records apply to POS texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva::handler::mark_file {

// An optional leading "+", then decimal digits only, no larger than `max`.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max);

// A decimal floating-point number: an optional sign, digits with an optional fraction and
// exponent, or "inf", "infinity", "nan" in any letter case. Nothing else, no blanks.
std::optional<double> read_decimal(std::string_view text);

// The value cut toward zero and limited to the 16-bit signed range; not-a-number gives 0.
std::int16_t saturating_i16(double value);

// The value cut toward zero and limited to the 64-bit signed range; not-a-number gives 0.
std::int64_t saturating_i64(double value);

// "None", or "Some(\"<text>\")" with quotes, backslashes and control characters escaped.
std::string debug_text(const std::optional<std::string>& text);

}  // namespace norva::handler::mark_file
