/*
 * Turns a message from the page into one log line: the level name is looked up, levels beyond the
 * logger's limit are dropped, and line breaks are escaped before the text is logged.
 */
#include "handler/tools/add_log.h"

#include <array>
#include <string>
#include <utility>

namespace norva::handler::tools {
namespace {

// Folds only A to Z, and only in `a`, so `b` must already be lower case, as the names in kNames
// are: "WARN" matches "warn", but not the reverse.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

// A backslash already in the text passes through as it is; only real CR and LF characters are
// rewritten.
std::string escape_line_breaks(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '\r') escaped += "\\r";
    else if (c == '\n') escaped += "\\n";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

std::optional<logger::Level> level_from_name(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, logger::Level>, 5> kNames{{
      {"error", logger::Level::error},
      {"warn", logger::Level::warn},
      {"info", logger::Level::info},
      {"debug", logger::Level::debug},
      {"trace", logger::Level::trace},
  }};
  for (const auto& [known, level] : kNames) {
    if (equals_ignoring_ascii_case(name, known)) return level;
  }
  return std::nullopt;
}

void add_log(std::string_view level, std::string_view data) {
  const auto known = level_from_name(level);
  if (!known || static_cast<int>(*known) > static_cast<int>(logger::kMaxLevel)) return;
  logger::log_message(*known, escape_line_breaks(data));
}

}  // namespace norva::handler::tools
