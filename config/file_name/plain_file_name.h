// Texts from the front end, a camera, a file or a server that become part of a path (flight ids,
// route names, firmware versions, photo and folder names) must name one file inside the folder
// they are put under, never climb out of it or reach a drive.
#pragma once

#include <string_view>

namespace norva::file_name {

// One plain file-name component: not empty, not "." or "..", without "/", "\", ":" or NUL.
bool is_plain(std::string_view name);

}  // namespace norva::file_name
