// Handing folders, documents and web addresses to the desktop's opener.
#pragma once

#include <filesystem>
#include <string>

#include "platform/opener/opener.h"

namespace norva::handler::tools {

// Opens `path` when it is an existing folder (by its absolute path); anything else is logged and
// not opened.
void open_folder(const std::string& path, platform::Opener& opener);

// Opens `url` when it is an absolute http or https address without spaces or control characters;
// anything else is logged and not opened. A failing opener is ignored.
void open_website(const std::string& url, platform::Opener& opener);

// True for an absolute http or https address (scheme in any letter case, a host, no white space
// or control characters).
bool is_web_address(const std::string& url);

// `relative` (with "\\" or "/" between its parts) below the program's folder `program_dir`; the
// input unchanged when the result is not valid UTF-8.
std::string absolute_path(const std::filesystem::path& program_dir, const std::string& relative);

}  // namespace norva::handler::tools
