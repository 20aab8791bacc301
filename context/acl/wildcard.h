// Matching a text against a pattern in which "*" stands for any run of characters (and, where
// asked, "?" for any one character).
#pragma once

#include <string_view>

namespace norva::context::acl {

// Greedy matching with one back-track point: linear in practice, no recursion.
constexpr bool wildcard_matches(std::string_view pattern, std::string_view text, bool question_mark = false) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == text[t] || (question_mark && pattern[p] == '?'))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace norva::context::acl
