// Removing a folder tree without following links, and telling whether a path lies inside a folder
// (links resolved), for the folder commands.
#pragma once

#include <filesystem>

#include "config/result.h"

namespace norva::handler::file {

// Removes a folder and everything below it; a link is removed as the link (its target stays); a
// plain file is refused (ENOTDIR).
Result<void> remove_folder_tree(const std::filesystem::path& folder);

// Whether `inner` is `outer` or lies below it, both resolved (links followed, missing ends kept).
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace norva::handler::file
