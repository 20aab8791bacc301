/*
 * Opens the window that the start decision names: the login window, or main after the login window
 * is closed. Each step first asks whether its window exists. Missing windows and failures end in
 * the log, and the caller is told nothing. The listener start comes last, reached only when main
 * was shown.
 */
#include "handler/session/start_window.h"

#include <string>

#include "handler/logger/logger.h"

namespace norva::handler::session {

using logger::Level;
using logger::log_message;
using runtime::kLoginWindow;
using runtime::kMainWindow;

void show_login_screen(runtime::Windows& windows) {
  if (!windows.exists(kLoginWindow)) {
    log_message(Level::error, "no window labeled 'loginScreen' found");
    return;
  }
  if (auto shown = windows.show(kLoginWindow); !shown) {
    log_message(Level::error, "打开用户登录界面失败" + shown.error());
    return;
  }
  log_message(Level::warn, "用户未登录，打开用户登录界面");
}

void show_main_after_login(runtime::Windows& windows, runtime::OnceStart& usb_listener_start) {
  // None of these three outcomes returns: even when the login window is missing or cannot be
  // closed, main is still tried below.
  if (!windows.exists(kLoginWindow)) {
    log_message(Level::error, "no window labeled 'loginScreen' found");
  } else if (auto closed = windows.close(kLoginWindow); !closed) {
    log_message(Level::error, "用户已登录，关闭登录界面失败" + closed.error());
  } else {
    log_message(Level::info, "用户已登录，关闭登录界面");
  }
  if (!windows.exists(kMainWindow)) {
    log_message(Level::error, "no window labeled 'main' found");
    return;
  }
  if (auto shown = windows.show(kMainWindow); !shown) {
    log_message(Level::error, "打开启动界面失败" + shown.error());
    return;
  }
  log_message(Level::warn, "用户已登录，打开启动界面");
  usb_listener_start.start();
}

void open_start_window(StartWindow window, runtime::Windows& windows, runtime::OnceStart& usb_listener_start) {
  if (window == StartWindow::main) {
    show_main_after_login(windows, usb_listener_start);
  } else {
    show_login_screen(windows);
  }
}

}  // namespace norva::handler::session
