/*
 * Decides whether a number is meant as a date or time, either from the id of a built-in format or
 * by scanning a custom format code for date letters that are not literal text.
 */
#include "config/xlsx_reader/number_formats.h"

#include <algorithm>
#include <string_view>

namespace norva::xlsx::detail {

bool is_builtin_date_format(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code) {
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      // These characters make the next one a literal, a width or a fill, so it is skipped: the d
      // in "0_d" is no day. At the end of the code the extra step just ends the loop.
      ++i;
    } else if (c == '[') {
      const auto end = code.find(']', i);
      // An unclosed bracket gives an empty part, which keeps it from counting as elapsed time and
      // leads to the break below.
      const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
      // Elapsed time ([h], [mm], [ss]) is a duration shown as time.
      if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [](char x) { return x == 'h' || x == 'm' || x == 's'; })) {
        return true;
      }
      if (end == std::string_view::npos) break;
      // Jumps past other bracketed parts, so the d in "[Red]0.00" is not taken for a day.
      i = end;
    } else if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace norva::xlsx::detail
