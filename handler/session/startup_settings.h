// The settings steps of the program's start: load the settings, set the language, consume a
// remembered "continue without signing in", and decide the first window.
#pragma once

#include <filesystem>

#include "handler/session/start_window.h"
#include "settings_store/lang.h"
#include "settings_store/settings_store.h"

namespace norva::handler::session {

// In order: load_settings (its failure ignored); a copy of the settings (none: the login window);
// the language text — the user configuration's non-empty language, else the settings' — printed as
// "-----language:<text>" and its value as "-----lang:<Chinese|English>", stored in `lang` when its
// lock is free; with skip_login true it becomes false in the store (when its write lock is free,
// else logged) and in settings.json (a write failure ignored); then the main window when the user
// configuration holds an account, else the login window (also without a user configuration).
StartWindow apply_startup_settings(settings_store::SettingsStore& store, settings_store::Lang& lang,
                                   const std::filesystem::path& data_dir, const std::filesystem::path& resources_dir);

}  // namespace norva::handler::session
