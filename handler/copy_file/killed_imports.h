// At start-up: flights stored as running (copyState 0) belong to an import that a killed program
// never finished; they are stored as interrupted (copyState 1), so that they can be resumed.
#pragma once

#include <filesystem>

namespace norva::handler::copy_file {

// Rewrites each such stored flight; logs how many. A store that cannot be read changes nothing.
void mark_killed_imports(const std::filesystem::path& data_dir);

}  // namespace norva::handler::copy_file
