// The window the program opens with, and the two ways of opening: the login window, or the main
// window after a login (the login window closed, the removable-disk listener started).
#pragma once

#include "handler/runtime/once_start.h"
#include "handler/runtime/windows.h"

namespace norva::handler::session {

enum class StartWindow { login, main };

// Shows "loginScreen" ("用户未登录，打开用户登录界面" at warn; a missing window or a failure is logged).
void show_login_screen(runtime::Windows& windows);

// Closes "loginScreen" ("用户已登录，关闭登录界面" at info), shows "main" ("用户已登录，打开启动界面" at
// warn) and then starts the listener; a missing window or a failure is logged and, for "main",
// leaves the listener unstarted.
void show_main_after_login(runtime::Windows& windows, runtime::OnceStart& usb_listener_start);

void open_start_window(StartWindow window, runtime::Windows& windows, runtime::OnceStart& usb_listener_start);

}  // namespace norva::handler::session
