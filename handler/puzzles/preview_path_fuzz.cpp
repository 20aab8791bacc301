// Fuzzes the preview folder rule: the result is the input, or the input with "preview/" inserted
// once, before a later underscore.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "handler/puzzles/preview_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view folder(reinterpret_cast<const char*>(data), size);
  const std::string preview = norva::handler::puzzles::puzzle_preview_path(folder);
  if (preview == folder) return 0;
  if (preview.size() != folder.size() + 8) __builtin_trap();
  std::size_t differs = 0;
  while (differs < folder.size() && preview[differs] == folder[differs]) ++differs;
  // The insertion point lies at most 8 bytes before the first difference (the input's own bytes
  // there may repeat the start of "preview/").
  for (std::size_t at = differs >= 8 ? differs - 8 : 0; at <= differs; ++at) {
    if (preview.compare(0, at, folder.substr(0, at)) == 0 && preview.compare(at, 8, "preview/") == 0 &&
        preview.compare(at + 8, std::string::npos, folder.substr(at)) == 0) {
      if (folder.find('_', at) == std::string_view::npos) __builtin_trap();
      return 0;
    }
  }
  __builtin_trap();
}
