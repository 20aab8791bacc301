// Whether a mosaic job left its output in its preview folder: the 2-D tile folder "dom" holding at
// least one entry, or the 3-D tile set "dense/tileset.json".
#pragma once

#include <filesystem>

namespace norva::handler::puzzles {

bool mosaic_output_on_disk(const std::filesystem::path& preview);

}  // namespace norva::handler::puzzles
