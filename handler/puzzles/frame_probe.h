// One photo's metadata frame for the mapping runtime: metaprobe run on the photo's first 102400
// bytes, its standard output returned as it printed it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "config/result.h"

namespace norva::handler::puzzles {

// Exactly this many bytes of every photo reach metaprobe.
inline constexpr std::size_t kFrameHeadSize = 102400;

// Reads the photo's head (a shorter file: "failed to fill whole buffer", and metaprobe is not
// started), starts `metaprobe` with the Base64 of the path as its one argument, writes the head,
// reads its output to the end and reaps it. The output may be empty (metaprobe failed); output
// that is not UTF-8 is an error. Errors read "<system text> (os error n)" where the system gave one.
Result<std::string> probe_image_frame(const std::filesystem::path& metaprobe, const std::string& photo);

}  // namespace norva::handler::puzzles
