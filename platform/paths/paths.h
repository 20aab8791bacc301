// Where norva keeps its data and finds its resources on Linux.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "config/result.h"

namespace norva::platform {

// The application data folder: the --data-dir value when given, else $NORVA_DATA_DIR, else
// $XDG_DATA_HOME/norva, else $HOME/.local/share/norva. Made absolute; not created here.
// Fails with "failed to resolve app dir" when none of them is set.
Result<std::filesystem::path> resolve_data_dir(const std::optional<std::string>& flag);

// The resource folder (the folder that holds resources/): the --resources value when given, else
// $NORVA_RESOURCES, else the folder of the running executable. Fails with
// "failed to resolve home dir" when the executable's folder cannot be found.
Result<std::filesystem::path> resolve_resources_dir(const std::optional<std::string>& flag);

// The folder of the running executable.
Result<std::filesystem::path> executable_dir();

}  // namespace norva::platform
