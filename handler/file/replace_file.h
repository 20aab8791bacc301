// Writing a whole file so that a failure never leaves half of it: the bytes go to a temporary file
// in the same folder, which is then renamed over the target.
#pragma once

#include <filesystem>
#include <string_view>

#include "config/result.h"

namespace norva::handler::file {

// Creates or replaces `path` with exactly `bytes`. A missing folder on the way is not created (the
// failure is the system's path-not-found text). A link at `path` is written through, to its target.
// A replaced file keeps its mode (and owner where it can); a new one gets 0666 less the umask.
Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes);

// Copies the file `from` (links read through) over `to` the same way; a new `to` gets the mode of
// `from` less the umask, as the system's copy gives it.
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace norva::handler::file
