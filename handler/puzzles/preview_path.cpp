#include "handler/puzzles/preview_path.h"

#include "handler/camera_disks/unicode_pattern.h"

namespace norva::handler::puzzles {

std::string puzzle_preview_path(std::string_view flight_folder) {
  // "(\w+)_(\w+)" with \w spelled out as the word class of the rule (letters and digits of any
  // script, combining marks, connector punctuation), whatever PCRE2's own \w covers in its version.
  static const camera_disks::UnicodePattern pattern(R"(([\p{L}\p{M}\p{N}\p{Pc}]+)_([\p{L}\p{M}\p{N}\p{Pc}]+))");
  const auto groups = pattern.first_match(flight_folder);
  if (!groups || !(*groups)[0]) return std::string(flight_folder);
  const std::size_t at = static_cast<std::size_t>((*groups)[0]->data() - flight_folder.data());
  std::string preview(flight_folder.substr(0, at));
  preview += "preview/";
  preview += flight_folder.substr(at);
  return preview;
}

}  // namespace norva::handler::puzzles
