// The front end's settings, language and login-window commands.
#pragma once

#include <string>

#include "config/result.h"
#include "config/settings/user_config.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"
#include "settings_store/lang.h"

namespace norva::handler::session {

// save_settings: writes settings.json; the store and the language follow at the next load.
Result<void> save_settings(UserConfig user_config, const runtime::AppHandle& app);

// get_software_settings: the store's record, compact (the plain token goes to the page), or null
// while the store is being written.
runtime::JsonText get_software_settings();

// change_lang: reloads the settings, writes `lang` into the user configuration's file and sets the
// language state ("EN" English, any other text Chinese; left alone when its lock is held). Its
// lines go to the console; it always answers null.
void change_lang(const std::string& lang, settings_store::Lang& state, const runtime::AppHandle& app);

// close_login_screen: reloads the settings; when "main" exists logs "生成main主界面", starts the
// removable-disk listener (once per run), emits "handleLogin" with null and shows "main" 200 ms
// later; when "loginScreen" exists logs "关闭登录界面" and closes it. Always answers null: a window
// that cannot be shown or closed is logged as an error.
void close_login_screen(const runtime::AppHandle& app, runtime::Responder responder);

}  // namespace norva::handler::session
