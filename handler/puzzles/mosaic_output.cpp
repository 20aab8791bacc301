/*
 * Looks for the tiles first and then for the tile set; a file system error counts as not found.
 */
#include "handler/puzzles/mosaic_output.h"

#include <system_error>

namespace norva::handler::puzzles {

bool mosaic_output_on_disk(const std::filesystem::path& preview) {
  std::error_code error;
  const auto dom = preview / "dom";
  // On failure is_empty returns false, which would read as a filled folder, so the error is tested
  // after it.
  if (std::filesystem::is_directory(dom, error) && !std::filesystem::is_empty(dom, error) && !error) return true;
  return std::filesystem::is_regular_file(preview / "dense" / "tileset.json", error);
}

}  // namespace norva::handler::puzzles
