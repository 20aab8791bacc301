// Copying and removing files and folders by path. Removals never follow a link: a link is removed
// as a link and what it points to stays.
#pragma once

#include <string>

#include "config/result.h"

namespace norva::handler::file {

// Removes the folder `path` with its content. Nothing at the path: success, nothing done. A plain
// file is not removed (the failure is answered).
Result<void> remove_file_dir(const std::string& path);

// Copies the file `from` over `to` (written beside it and renamed into place). Logged either way.
Result<void> copy_file_to_path(const std::string& from, const std::string& to);

// Removes the file (or link) `source`; a folder is not removed. Failures are logged and answered.
Result<void> delete_file(const std::string& source);

// Removes the folder `source` with its content; a plain file is not removed. Failures are logged
// and answered.
Result<void> delete_dir(const std::string& source);

// Copies the folder `from` into `to` (created with its parents; existing files of the same name
// replaced, others kept). Links are copied as the files they point to; links to folders fail the
// copy. A destination inside the source is refused.
Result<void> copy_dir_all(const std::string& from, const std::string& to);

}  // namespace norva::handler::file
