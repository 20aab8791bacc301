// Rewriting a file so that a failure or a kill at any moment leaves either the old content or the
// new one, never a mix: the content goes to a temporary file in the same folder, is flushed to the
// disk, and is renamed over the old name.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string_view>

#include "config/result.h"

namespace norva::platform {

// The name ending of those temporary files; folder readers leave such files out.
inline constexpr std::string_view kTemporarySuffix = ".norva-tmp";
bool is_temporary_file_name(const std::filesystem::path& name);

// The name ending of a photo that the tag writer writes under its new name before it is confirmed.
inline constexpr std::string_view kPhotoPartSuffix = ".norva-part";

// A file that a copy writes before it is confirmed, either kind above: what a killed copy leaves
// behind, never a finished file (a folder reader takes none of them for a photo).
bool is_copy_temporary(const std::filesystem::path& name);

// Creates a fresh temporary file beside `path` (its name, then the process id, a count and the
// temporary ending), write-only, with `mode` less the umask. Its descriptor and name, or -1 and the
// errno of the failure in `error`. The name keeps a long file name short enough for the folder.
std::pair<int, std::filesystem::path> create_temporary(const std::filesystem::path& path, mode_t mode, int& error);

// Writes all of `content` to `fd`, again after interruptions; false with errno set on failure.
bool write_all(int fd, std::string_view content);

// Writes `content` as the file `path` (created or replaced). The folder must exist. A replaced file
// keeps its mode, and its owner and group where this process may set them; a new file gets 0666
// less the umask, as a file written in place would. Failures are "<system text> (os error <n>)";
// the file at `path` is then unchanged and no temporary stays.
Result<void> replace_file(const std::filesystem::path& path, std::string_view content);

// Whether a replacement is flushed to the disk before and after its rename, or left to the system's
// own write-back (bulk copies, where a flush per file costs more than it protects).
enum class Flush { to_disk, none };

// replace_file for content that is produced while writing: `fill(fd)` writes it into the temporary
// file and answers false, with errno set, when it fails. A new file gets `new_file_mode` less the
// umask (a copy passes its source's mode).
Result<void> replace_file_with(const std::filesystem::path& path, const std::function<bool(int fd)>& fill,
                               Flush flush = Flush::to_disk, mode_t new_file_mode = 0666);

}  // namespace norva::platform
