// SETTINGS: the program's one copy of the settings (the installation's Settings.toml with the
// user's settings.json), behind a read/write lock that is only ever tried, never waited for.
#pragma once

#include <filesystem>
#include <optional>
#include <mutex>
#include <shared_mutex>

#include "config/result.h"
#include "config/settings/settings_config.h"

namespace norva::settings_store {

class SettingsStore {
 public:
  // The record, or none when a writer holds the lock at this moment.
  std::optional<SettingsConfig> try_copy() const;

  // Runs `change` on the record under the write lock; false when the lock is held.
  template <class Change>
  bool try_change(Change&& change) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return false;
    change(value_);
    return true;
  }

  // Holds the write lock for the caller (tests of the busy paths).
  std::unique_lock<std::shared_mutex> hold() { return std::unique_lock(mutex_); }

 private:
  mutable std::shared_mutex mutex_;
  SettingsConfig value_;  // starts as the default record
};

// The store of the program, created with the default record on first use.
SettingsStore& SETTINGS();

// The lock's text when it is held.
inline constexpr std::string_view kBusyText = "operation would block";

// <resources_dir>/resources/config/Settings.toml.
std::filesystem::path settings_toml_path(const std::filesystem::path& resources_dir);

// Reads settings.json; on failure returns its error and changes nothing (Settings.toml is not read).
// Otherwise, under the write lock: the record read from Settings.toml replaces the store's (with the
// console lines "获取到的-config:", "获取到的-settings:", "修改后的-settings:", token masked), or its
// failure is logged ("获取settings配置文件失败,报错信息" and the reason) and the record is kept; then
// the store's user_config becomes the file's. A held lock is logged ("获取settings配置失败,报错信息
// operation would block") and the load still succeeds without change.
Result<void> load_settings(SettingsStore& store, const std::filesystem::path& data_dir,
                           const std::filesystem::path& resources_dir);

// A copy of the record; none (logged "获取Settings配置失败,报错信息operation would block") while a
// writer holds the lock.
std::optional<SettingsConfig> current_settings(const SettingsStore& store);

// Writes `config` to settings.json (userData/settings created when missing; the token protected;
// the old file replaced whole or kept) and prints "修改后：用户语言为" and its language.
Result<void> write_user_config_file(UserConfig config, const std::filesystem::path& data_dir);

}  // namespace norva::settings_store
