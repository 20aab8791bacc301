#include "app/shell/shell.h"

#include <QWebEngineProfile>
#include <cstdio>

#include "app/shell/app_config.h"
#include "app/shell/bridge.h"
#include "app/shell/shell_plugins.h"
#include "app/shell/shell_window.h"
#include "app/shell/tray.h"
#include "app/shell/web_schemes.h"
#include "app/shell/window_events.h"
#include "handler/logger/logger.h"

namespace norva::shell {

using handler::logger::Level;
using handler::logger::log_message;

namespace {

constexpr std::size_t kLogin = 0;
constexpr std::size_t kMain = 1;

}  // namespace

Shell::Shell(const std::optional<QString>& web_root)
    : profile_(new QWebEngineProfile(this)), events_(std::make_shared<WindowEvents>()) {
  install_url_schemes(profile_, web_root);
  for (std::size_t i = 0; i < kWindows.size(); ++i) {
    BridgeHooks hooks;
    hooks.front_event = [this](std::string event, std::string payload) {
      if (front_event_) front_event_(std::move(event), std::move(payload));
    };
    hooks.page_is_own_origin = [this, i] { return windows_[i] && is_own_origin(windows_[i]->page()->url()); };
    hooks.page_origin = [this, i] {
      if (!windows_[i]) return std::string();
      return windows_[i]->page()->url().toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString();
    };
    const QString label = QString::fromUtf8(kWindows[i].label.data(), static_cast<qsizetype>(kWindows[i].label.size()));
    bridges_[i] = std::make_unique<Bridge>(label, (i + 1) * kChannelBlock, std::move(hooks));
    events_->add_bridge(bridges_[i].get());
    windows_[i] = new ShellWindow(kWindows[i], profile_, bridges_[i].get());
    windows_[i]->setWindowIcon(program_icon());
  }
}

Shell::~Shell() {
  events_->clear_bridges();
  // Pages go before the profile they use.
  for (auto& window : windows_) delete window.data();
}

void Shell::attach_core(dispatch::Dispatcher* dispatcher, std::function<void(std::string, std::string)> front_event,
                        handler::plugins::PluginOperations* operations) {
  front_event_ = std::move(front_event);
  if (operations != nullptr) add_shell_plugin_operations(*this, *operations);
  for (auto& bridge : bridges_) bridge->set_dispatcher(dispatcher);
}

ShellWindow* Shell::window(std::string_view label) const {
  for (const auto& window : windows_) {
    if (window && window->config().label == label) return window;
  }
  return nullptr;
}

std::vector<std::string> Shell::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& window : windows_) {
    if (window) labels.emplace_back(window->config().label);
  }
  return labels;
}

void Shell::emit_to_all(const std::string& event, std::string payload_json) {
  events_->emit(event, payload_json);
  if (front_event_) front_event_(event, std::move(payload_json));
}

void Shell::show_login_screen() {
  ShellWindow* login = windows_[kLogin];
  if (!login) {
    log_message(Level::error, "no window labeled 'loginScreen' found");
    return;
  }
  login->show_and_focus();
  log_message(Level::warn, "用户未登录，打开用户登录界面");
}

void Shell::show_main_after_login(const std::function<void()>& on_main_shown) {
  if (ShellWindow* login = windows_[kLogin]) {
    // Hidden and destroyed rather than closed, so that no moment without a visible window ends the
    // program.
    login->hide();
    login->deleteLater();
    windows_[kLogin] = nullptr;
    log_message(Level::info, "用户已登录，关闭登录界面");
  } else {
    log_message(Level::error, "no window labeled 'loginScreen' found");
  }
  ShellWindow* main = windows_[kMain];
  if (!main) {
    log_message(Level::error, "no window labeled 'main' found");
    return;
  }
  main->show_and_focus();
  log_message(Level::warn, "用户已登录，打开启动界面");
  if (on_main_shown) on_main_shown();
}

void Shell::on_second_instance() {
  ShellWindow* main = windows_[kMain];
  if (!main) return;
  std::puts("已有实例在运行，聚焦到主窗口");
  std::fflush(stdout);
  main->focus();
}

void Shell::build_tray() {
  auto* tray = new Tray(
      [this]() -> QWidget* {
        if (windows_[kLogin]) return windows_[kLogin];
        return windows_[kMain];
      },
      this);
  tray->build();
}

}  // namespace norva::shell
