/*
 * Reads the few start-up settings from the JSON file, turns them into a decision without touching
 * the disk, and can write the used-up skip_login flag back. decide_startup() only reports that the
 * flag should be cleared; saving that is left to the caller.
 */
#include "app/shell/login_decision.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace norva::shell {

Language language_from_text(const std::string& text) { return text == "EN" ? Language::English : Language::Chinese; }

const char* language_name(Language language) { return language == Language::English ? "English" : "Chinese"; }

StartupDecision decide_startup(const StartupSettings& settings) {
  StartupDecision decision;
  const auto& user = settings.user_config;
  // An empty user language counts as unset: "" with settings "CN" gives "CN".
  decision.language_text = user && !user->language.empty() ? user->language : settings.language;
  decision.language = language_from_text(decision.language_text);
  if (user) {
    decision.clear_skip_login = user->skip_login;
    decision.show_main = user->has_user_info;
  }
  return decision;
}

namespace {

std::filesystem::path settings_file(const std::filesystem::path& data_dir) {
  return data_dir / "userData" / "settings" / "settings.json";
}

}  // namespace

StartupSettings read_startup_settings(const std::filesystem::path& data_dir) {
  StartupSettings settings;
  std::ifstream in(settings_file(data_dir), std::ios::binary);
  if (!in) return settings;
  const auto json = nlohmann::json::parse(in, nullptr, false);
  // A missing or unreadable file leaves user_config empty, so decide_startup() picks the login
  // window.
  if (!json.is_object()) return settings;
  StartupUserConfig user;
  if (auto it = json.find("language"); it != json.end() && it->is_string()) user.language = it->get<std::string>();
  // A member of the wrong type keeps its default: "skip_login": 1 reads as false.
  if (auto it = json.find("skip_login"); it != json.end() && it->is_boolean()) user.skip_login = it->get<bool>();
  if (auto it = json.find("user_info"); it != json.end() && !it->is_null()) user.has_user_info = true;
  // Set for every JSON object, even {}, which then holds no account.
  settings.user_config = user;
  return settings;
}

bool save_skip_login_cleared(const std::filesystem::path& data_dir) {
  const auto file = settings_file(data_dir);
  std::ifstream in(file, std::ios::binary);
  // ordered_json keeps the members in file order; plain json would sort them by key.
  auto json = nlohmann::ordered_json::parse(in, nullptr, false);
  in.close();
  if (!json.is_object()) return false;
  json["skip_login"] = false;
  auto temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // A failed write returns before the rename, so the old settings file stays as it was.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  return !error;
}

}  // namespace norva::shell
