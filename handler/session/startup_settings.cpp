/*
 * Works out the language and the first window from a copy of the freshly loaded settings. The copy
 * is written back, to the store and to the file, only when skip_login has to be reset.
 */
#include "handler/session/startup_settings.h"

#include <string>

#include "handler/logger/console.h"
#include "handler/logger/logger.h"

namespace norva::handler::session {

using console::print_console_line;
using logger::Level;

StartWindow apply_startup_settings(settings_store::SettingsStore& store, settings_store::Lang& lang,
                                   const std::filesystem::path& data_dir, const std::filesystem::path& resources_dir) {
  (void)settings_store::load_settings(store, data_dir, resources_dir);
  auto settings = settings_store::current_settings(store);
  if (!settings) return StartWindow::login;

  const auto& user = settings->user_config;
  // An empty user language falls back to the settings' language. A text such as "DE" is not empty,
  // so it is kept and then read as Chinese.
  const std::string language_text = user && !user->language.empty() ? user->language : settings->language;
  print_console_line("-----language:" + language_text);
  const auto language = settings_store::language_from_text(language_text);
  print_console_line("-----lang:" + std::string(settings_store::language_name(language)));
  (void)lang.try_set(language);

  if (!settings->user_config) return StartWindow::login;
  UserConfig& config = *settings->user_config;
  if (config.skip_login) {
    config.skip_login = false;
    // The file is written inside the change, so it is reset only when the store's lock was taken.
    // A busy lock does not alter the window returned below.
    const bool taken = store.try_change([&](SettingsConfig& stored) {
      stored.user_config = config;
      (void)settings_store::write_user_config_file(config, data_dir);
    });
    if (!taken) {
      logger::log_message(Level::error, "获取settings配置失败,报错信息" + std::string(settings_store::kBusyText));
    }
  }
  return config.user_info ? StartWindow::main : StartWindow::login;
}

}  // namespace norva::handler::session
