/*
 * Carries out the page's settings, language and login-window commands over the shared settings
 * store and the settings.json in the data folder. User configuration changes go to the file, and
 * the store takes them up at a reload, which is why change_lang and close_login_screen begin with
 * one. When main exists, the login command finishes later on the runtime's timer; the others are
 * done when they return.
 */
#include "handler/session/settings_commands.h"

#include <memory>

#include "config/codec/codec.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"
#include "settings_store/settings_store.h"

namespace norva::handler::session {

using console::print_console_line;
using logger::Level;
using logger::log_message;
using settings_store::SETTINGS;

namespace {

Result<void> reload(const runtime::AppHandle& app) {
  return settings_store::load_settings(SETTINGS(), app.paths->data_dir, app.paths->resources_dir);
}

}  // namespace

Result<void> save_settings(UserConfig user_config, const runtime::AppHandle& app) {
  return settings_store::write_user_config_file(std::move(user_config), app.paths->data_dir);
}

runtime::JsonText get_software_settings() {
  const auto settings = settings_store::current_settings(SETTINGS());
  return runtime::JsonText{settings ? codec::to_compact(*settings) : "null"};
}

void change_lang(const std::string& lang, settings_store::Lang& state, const runtime::AppHandle& app) {
  print_console_line("切换语言:" + lang);
  if (auto loaded = reload(app); !loaded) {
    print_console_line("change_lang 获取配置失败: " + loaded.error());
    return;
  }
  const auto settings = settings_store::current_settings(SETTINGS());
  print_console_line("获取settings配置:" + (settings ? "Some(" + settings_debug_text(*settings) + ")" : "None"));
  if (!settings) {
    print_console_line("未找到用户配置");
  } else {
    const auto& user = settings->user_config;
    print_console_line("修改前：当前软件语言为" + settings->language + "，用户语言为" +
                       (user ? user->language : settings->language));
    if (user) {
      // Works on a copy that goes to the file, so the store keeps the old language until the next
      // load. Without a user configuration nothing is written and only the language state changes.
      UserConfig changed = *user;
      changed.language = lang;
      if (auto saved = settings_store::write_user_config_file(std::move(changed), app.paths->data_dir); !saved) {
        print_console_line("保存设置失败: " + saved.error());
      }
    }
  }
  (void)state.try_set(settings_store::language_from_text(lang));
}

void close_login_screen(const runtime::AppHandle& app, runtime::Responder responder) {
  (void)reload(app);
  runtime::Windows& windows = *app.windows;
  // Shared, so that the closure below and its copy in the delayed task answer through one
  // responder.
  auto finish = std::make_shared<runtime::Responder>(std::move(responder));
  // A window that cannot be shown or closed is logged; the login still counts as done.
  auto close_login = [app, finish](const Result<void>& shown) {
    if (!shown) log_message(Level::error, "显示main主界面失败: " + shown.error());
    if (app.windows->exists(runtime::kLoginWindow)) {
      log_message(Level::warn, "关闭登录界面");
      if (auto closed = app.windows->close(runtime::kLoginWindow); !closed) {
        log_message(Level::error, "关闭登录界面失败: " + closed.error());
      }
    }
    finish->succeed("null");
  };
  // With no main window to show, an empty success stands in for the result of showing it, and the
  // login window is closed on the calling thread.
  if (!windows.exists(runtime::kMainWindow)) {
    close_login(Result<void>{});
    return;
  }
  log_message(Level::warn, "生成main主界面");
  app.usb_listener_start->start();
  app.events->emit("handleLogin", "null");
  // The task holds its own copies of app and close_login, because this call has returned by the
  // time it runs.
  app.runtime->post_after(200, [app, close_login] { close_login(app.windows->show(runtime::kMainWindow)); });
}

}  // namespace norva::handler::session
