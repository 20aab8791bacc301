/*
 * Loads the two settings sources into the shared store, hands out copies and saves the user's
 * part. A load reads settings.json first, then takes the write lock, swaps in the record from
 * Settings.toml and puts the user's part on top. Callers work on a copy, so they hold no lock
 * while using it. Saving writes the file only and leaves the store as it is.
 */
#include "settings_store/settings_store.h"

#include <system_error>

#include "config/codec/failure.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"
#include "settings_store/settings_file.h"

namespace norva::settings_store {

using handler::console::print_console_line;
using handler::logger::Level;
using handler::logger::log_message;

std::optional<SettingsConfig> SettingsStore::try_copy() const {
  // A shared lock lets several readers copy at the same time.
  std::shared_lock lock(mutex_, std::try_to_lock);
  if (!lock) return std::nullopt;
  return value_;
}

SettingsStore& SETTINGS() {
  static SettingsStore store;
  return store;
}

std::filesystem::path settings_toml_path(const std::filesystem::path& resources_dir) {
  return resources_dir / "resources" / "config" / "Settings.toml";
}

Result<void> load_settings(SettingsStore& store, const std::filesystem::path& data_dir,
                           const std::filesystem::path& resources_dir) {
  // Read before the lock is taken, so a failure here returns with the store untouched.
  auto user_config = read_user_config_file(data_dir);
  if (!user_config) return make_error(user_config.error());
  const bool taken = store.try_change([&](SettingsConfig& stored) {
    auto read = read_settings_file(settings_toml_path(resources_dir));
    if (read) {
      print_console_line("获取到的-config:" + settings_debug_text(*read));
      print_console_line("获取到的-settings:" + settings_debug_text(stored));
      stored = std::move(*read);
      print_console_line("修改后的-settings:" + settings_debug_text(stored));
    } else {
      log_message(Level::error, "获取settings配置文件失败,报错信息" + read.error());
    }
    // Must follow the move above, which replaces the whole record, user_config included. It also
    // runs when Settings.toml failed to read.
    stored.user_config = std::move(*user_config);
  });
  if (!taken) log_message(Level::error, "获取settings配置失败,报错信息" + std::string(kBusyText));
  return {};
}

std::optional<SettingsConfig> current_settings(const SettingsStore& store) {
  auto copy = store.try_copy();
  if (!copy) log_message(Level::error, "获取Settings配置失败,报错信息" + std::string(kBusyText));
  return copy;
}

Result<void> write_user_config_file(UserConfig config, const std::filesystem::path& data_dir) {
  const auto folder = user_settings_folder(data_dir);
  std::error_code error;
  // If the check itself fails it also gives false, and create_directories then reports the error.
  if (!std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) return make_error(codec::io_failure(error.value()).message);
  }
  // Copied now because config is moved away on the next line, while the message is printed only
  // after the file is replaced.
  const std::string language = config.language;
  auto text = user_config_file_text(data_dir, std::move(config));
  if (!text) return make_error(text.error());
  if (auto written = platform::replace_file(user_settings_file(data_dir), *text); !written) return written;
  print_console_line("修改后：用户语言为" + language);
  return {};
}

}  // namespace norva::settings_store
