// Debug forms in log lines: texts quoted as the codec's failure texts quote them, lists of texts, time
// spans.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "config/codec/debug_quoted.h"

namespace norva::handler::logger {

// A text between double quotes with backslash, double quote and control characters escaped.
using codec::debug_quoted;

// A list of texts in debug form: ["a", "b"].
std::string debug_quoted_list(const std::vector<std::string>& texts);

// The debug form of a time span: a decimal number in the largest unit that keeps a whole part (s, ms,
// µs or ns), its fraction without trailing zeros: "1.5s", "2ms", "3.000001ms", "17ns".
std::string debug_duration(std::chrono::nanoseconds span);

}  // namespace norva::handler::logger
