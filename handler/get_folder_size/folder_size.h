// The bytes of all files under a folder. Links are neither counted nor followed.
#pragma once

#include <cstdint>
#include <string>

#include "config/result.h"

namespace norva::handler::get_folder_size {

// The sum of the logical lengths of the files below `path`, depth first, or the first failure
// (nothing at the path, a file, a folder that cannot be listed).
Result<std::uint64_t> folder_size_walk(const std::string& path);

// folder_size_walk, 0 when it fails.
std::uint64_t folder_size(const std::string& path);

}  // namespace norva::handler::get_folder_size
