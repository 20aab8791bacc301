#include "app/shell/login_decision.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace norva::shell {

Language language_from_text(const std::string& text) { return text == "EN" ? Language::English : Language::Chinese; }

const char* language_name(Language language) { return language == Language::English ? "English" : "Chinese"; }

StartupDecision decide_startup(const StartupSettings& settings) {
  StartupDecision decision;
  const auto& user = settings.user_config;
  decision.language_text = user && !user->language.empty() ? user->language : settings.language;
  decision.language = language_from_text(decision.language_text);
  if (user) {
    decision.clear_skip_login = user->skip_login;
    decision.show_main = user->has_user_info;
  }
  return decision;
}

std::optional<StartupSettings> read_startup_settings(const std::filesystem::path& data_dir) {
  StartupSettings settings;
  std::ifstream in(data_dir / "userData" / "settings" / "settings.json", std::ios::binary);
  if (!in) return settings;
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return settings;
  StartupUserConfig user;
  if (auto it = json.find("language"); it != json.end() && it->is_string()) user.language = it->get<std::string>();
  if (auto it = json.find("skip_login"); it != json.end() && it->is_boolean()) user.skip_login = it->get<bool>();
  if (auto it = json.find("user_info"); it != json.end() && !it->is_null()) user.has_user_info = true;
  settings.user_config = user;
  return settings;
}

}  // namespace norva::shell
