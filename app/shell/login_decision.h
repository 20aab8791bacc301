// What the start-up hook decides from the settings: the language and which window to show.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace norva::shell {

enum class Language { Chinese, English };

// The part of the user configuration the start-up hook reads.
struct StartupUserConfig {
  std::string language;
  bool skip_login = false;
  bool has_user_info = false;
};

// The part of the settings the start-up hook reads.
struct StartupSettings {
  std::string language = "CN";
  std::optional<StartupUserConfig> user_config;
};

struct StartupDecision {
  std::string language_text;  // the text the language was chosen from
  Language language = Language::Chinese;
  bool show_main = false;         // otherwise the login window
  bool clear_skip_login = false;  // skip_login was true: it is consumed by this start
};

// "EN" selects English; every other text (case and blanks count) Chinese.
Language language_from_text(const std::string& text);
const char* language_name(Language language);

// The user configuration's language when it has a non-empty one, else the settings' language;
// the main window only when a user configuration holds an account.
StartupDecision decide_startup(const StartupSettings& settings);

// Stand-in until the settings store exists: the settings with the user configuration from
// <data_dir>/userData/settings/settings.json, when that file reads as a JSON object (else none).
StartupSettings read_startup_settings(const std::filesystem::path& data_dir);

// Stand-in until the settings store exists: rewrites that file with "skip_login" false, every other
// member kept in its order (written to a temporary name, then renamed into place). Returns false
// when the file could not be read or written.
bool save_skip_login_cleared(const std::filesystem::path& data_dir);

}  // namespace norva::shell
