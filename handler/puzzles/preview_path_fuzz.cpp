// Fuzzes the preview folder rule: the result is nothing, or the input with "preview/" ("preview\"
// for a drive-letter path) inserted once before a later underscore, never before the flight
// folder's own name on other paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "handler/puzzles/preview_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::puzzles;
  const std::string_view folder(reinterpret_cast<const char*>(data), size);
  const auto found = puzzle_preview_path(folder);
  if (!found) return 0;
  const std::string& preview = *found;
  const bool drive = is_drive_letter_path(folder);
  const std::string_view inserted = drive ? "preview\\" : "preview/";
  if (preview.size() != folder.size() + 8) __builtin_trap();
  std::size_t differs = 0;
  while (differs < folder.size() && preview[differs] == folder[differs]) ++differs;
  // The insertion point lies at most 8 bytes before the first difference (the input's own bytes
  // there may repeat the start of the inserted text).
  for (std::size_t at = differs >= 8 ? differs - 8 : 0; at <= differs; ++at) {
    if (preview.compare(0, at, folder.substr(0, at)) == 0 && preview.compare(at, 8, inserted) == 0 &&
        preview.compare(at + 8, std::string::npos, folder.substr(at)) == 0) {
      // Several insertion points may give the same text: one of them must keep the rule.
      if (folder.find('_', at) == std::string_view::npos) continue;
      // Off drive-letter paths, no "/" between the insertion and the name's end.
      if (!drive) {
        std::size_t end = folder.size();
        while (end > at && folder[end - 1] == '/') --end;
        if (folder.substr(at, end - at).find('/') != std::string_view::npos) continue;
      }
      return 0;
    }
  }
  __builtin_trap();
}
