// The firmware image in an unpacked package.
#pragma once

#include <filesystem>
#include <optional>

namespace norva::handler::firmware {

// The regular file at the top of `folder` whose extension (after the last dot, a leading dot not
// counting) contains "bin", case-sensitive; of several, the last by name (logged at warn). None
// when nothing matches or the folder cannot be listed (logged at error).
std::optional<std::filesystem::path> find_bin_file(const std::filesystem::path& folder);

}  // namespace norva::handler::firmware
