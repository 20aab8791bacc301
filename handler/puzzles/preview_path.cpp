#include "handler/puzzles/preview_path.h"

#include "handler/camera_disks/unicode_pattern.h"

namespace norva::handler::puzzles {

bool is_drive_letter_path(std::string_view path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::optional<std::string> puzzle_preview_path(std::string_view flight_folder) {
  // "(\w+)_(\w+)" with \w spelled out as the word class of the rule (letters and digits of any
  // script, combining marks, connector punctuation), whatever PCRE2's own \w covers in its version.
  static const camera_disks::UnicodePattern pattern(R"(([\p{L}\p{M}\p{N}\p{Pc}]+)_([\p{L}\p{M}\p{N}\p{Pc}]+))");
  const bool drive_letter = is_drive_letter_path(flight_folder);
  std::size_t name_start = 0;
  if (!drive_letter) {
    // The folder's own name: after the last "/" that is not at the end.
    std::size_t end = flight_folder.size();
    while (end > 0 && flight_folder[end - 1] == '/') --end;
    const std::size_t slash = flight_folder.rfind('/', end == 0 ? 0 : end - 1);
    name_start = slash == std::string_view::npos ? 0 : slash + 1;
  }
  const std::string_view searched = flight_folder.substr(name_start);
  const auto groups = pattern.first_match(searched);
  if (!groups || !(*groups)[0]) return std::nullopt;
  const std::size_t at = name_start + static_cast<std::size_t>((*groups)[0]->data() - searched.data());
  std::string preview(flight_folder.substr(0, at));
  preview += drive_letter ? "preview\\" : "preview/";
  preview += flight_folder.substr(at);
  return preview;
}

}  // namespace norva::handler::puzzles
