// Sequence mode: all photos of a lens disk form one sequence that the POS files use up row by
// row, one flight after the other.
#pragma once

#include <string>
#include <vector>

#include "config/flights/drives.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::disk_photos {

void match_by_photo_sequence(const runtime::AppHandle& app, const std::vector<std::string>& pos_paths,
                             const std::vector<Drives>& disks);

}  // namespace norva::handler::disk_photos
