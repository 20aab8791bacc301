// Taking the first KML document out of a KMZ, into "<data>/temp".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "config/result.h"

namespace norva::handler::wayline {

// The most an extracted entry may hold once decompressed.
inline constexpr std::uint64_t kMaxKmlBytes = 64ull << 20;

// The first entry (in archive order) whose cleaned name ends in ".kml", written to
// `<data_dir>/temp/<cleaned name>` through a temporary file renamed into place (a link standing at
// the target is replaced, never written through; a parent that is not a real folder is refused).
// The extracted file's path, or the failure text ("No kml file found in kmz", the archive's error).
Result<std::string> extract_kml_from_kmz(const std::string& kmz, const std::filesystem::path& data_dir,
                                         std::uint64_t max_bytes = kMaxKmlBytes);

// The same, the failure logged at level 1 and answered "asset not found: " + its text.
Result<std::string> read_kmz_file(const std::string& kmz, const std::filesystem::path& data_dir);

}  // namespace norva::handler::wayline
