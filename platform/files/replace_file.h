// Rewriting a file so that a failure or a kill at any moment leaves either the old content or the
// new one, never a mix: the content goes to a temporary file in the same folder, is flushed to the
// disk, and is renamed over the old name.
#pragma once

#include <filesystem>
#include <string_view>

#include "config/result.h"

namespace norva::platform {

// The name ending of those temporary files; folder readers leave such files out.
inline constexpr std::string_view kTemporarySuffix = ".norva-tmp";
bool is_temporary_file_name(const std::filesystem::path& name);

// Writes `content` as the file `path` (created or replaced). The folder must exist. Failures are
// "<system text> (os error <n>)"; the file at `path` is then unchanged and no temporary stays.
Result<void> replace_file(const std::filesystem::path& path, std::string_view content);

}  // namespace norva::platform
