// The debug form of a text in a log line: between double quotes, with backslash, double quote and
// control characters escaped as in a string literal (\t, \r, \n, other controls as \u{hex}).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::logger {

std::string debug_quoted(std::string_view text);

// A list of texts in debug form: ["a", "b"].
std::string debug_quoted_list(const std::vector<std::string>& texts);

// The debug form of a time span: a decimal number in the largest unit that keeps a whole part (s, ms,
// µs or ns), its fraction without trailing zeros: "1.5s", "2ms", "3.000001ms", "17ns".
std::string debug_duration(std::chrono::nanoseconds span);

}  // namespace norva::handler::logger
