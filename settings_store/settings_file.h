// settings.json: the user's configuration in the indented form, its access token protected.
#pragma once

#include <filesystem>

#include "config/result.h"
#include "config/settings/user_config.h"

namespace norva::settings_store {

// <data_dir>/userData/settings and the settings.json file in it.
std::filesystem::path user_settings_folder(const std::filesystem::path& data_dir);
std::filesystem::path user_settings_file(const std::filesystem::path& data_dir);

// Reads the file whole; a token that unprotects is given plain, any other token as it stands (a
// file written by hand or before protection). Failures: the system's text, or the reader's with
// " at line L column C".
Result<UserConfig> read_user_config_file(const std::filesystem::path& data_dir);

// The file's text for `config`: indented, the token protected, no final line break.
Result<std::string> user_config_file_text(const std::filesystem::path& data_dir, UserConfig config);

}  // namespace norva::settings_store
