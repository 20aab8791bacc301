// The volume double: every folder directly under a root (names starting with "." aside) is a
// mounted volume labelled by its name. A folder created or moved in arrives, one deleted or moved
// out leaves; ejecting moves the folder to ROOT/.ejected/.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/volumes/volume.h"

namespace norva::platform {

// Volumes listed in byte order of their names, mount point "<absolute root>/<name>/", sizes from
// the folder's file system, display name "NAME (vN:)" with N fixed per name for the run.
std::unique_ptr<VolumeSource> make_folder_volumes(const std::filesystem::path& root);

}  // namespace norva::platform
