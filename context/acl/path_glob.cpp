/*
 * Decides whether a file path falls under a scope. path_in_scope takes the text of each entry,
 * path_glob_matches replaces a leading variable by its folder and normalises the path, and
 * segments_match compares the two name by name.
 */
#include "context/acl/path_glob.h"

#include <vector>

#include "context/acl/wildcard.h"

namespace norva::context::acl {

namespace {

// Drops empty names, so "/a//b/" gives "a" and "b" and "/" gives none. The views point into
// `text`, which has to outlive them.
std::vector<std::string_view> segments(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Segment matching with "**" over whole names; memoised so that many "**" stay polynomial.
bool segments_match(const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& path) {
  // -1 means not computed yet. The extra row and column stand for the end of pattern and path.
  std::vector<std::vector<signed char>> memo(pattern.size() + 1, std::vector<signed char>(path.size() + 1, -1));
  auto match = [&](auto& self, std::size_t p, std::size_t s) -> bool {
    signed char& known = memo[p][s];
    if (known >= 0) return known != 0;
    bool result;
    if (p == pattern.size()) {
      result = s == path.size();
    } else if (pattern[p] == "**") {
      // "**" either ends here, taking no name, or takes one name and stays in force.
      result = self(self, p + 1, s) || (s < path.size() && self(self, p, s + 1));
    } else {
      result = s < path.size() && wildcard_matches(pattern[p], path[s], true) && self(self, p + 1, s + 1);
    }
    known = result ? 1 : 0;
    return result;
  };
  return match(match, 0, 0);
}

const std::string* entry_text(const nlohmann::json& entry) {
  if (entry.is_string()) return entry.get_ptr<const std::string*>();
  if (entry.is_object() && entry.contains("path") && entry["path"].is_string()) {
    return entry["path"].get_ptr<const std::string*>();
  }
  return nullptr;
}

}  // namespace

bool path_glob_matches(std::string_view pattern, const std::filesystem::path& path, const BaseDirectories& bases) {
  std::string expanded(pattern);
  if (pattern.starts_with('$')) {
    const std::size_t end = std::min(pattern.find('/'), pattern.size());
    const auto base = bases.find(pattern.substr(0, end));
    // An unknown variable is not compared as literal text.
    if (base == bases.end()) return false;
    expanded = base->second.lexically_normal().generic_string() + std::string(pattern.substr(end));
  }
  // The temporary strings behind the views live until this full expression ends.
  return segments_match(segments(expanded), segments(path.lexically_normal().generic_string()));
}

bool path_in_scope(const GrantScope& scope, const std::filesystem::path& path, const BaseDirectories& bases) {
  auto any_matches = [&](const std::vector<nlohmann::json>& entries) {
    for (const auto& entry : entries) {
      const std::string* text = entry_text(entry);
      if (text != nullptr && path_glob_matches(*text, path, bases)) return true;
    }
    return false;
  };
  // A deny entry wins over any allow entry.
  return any_matches(scope.allow) && !any_matches(scope.deny);
}

}  // namespace norva::context::acl
