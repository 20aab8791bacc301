// The tray icon: "Quit" ends the program with exit code 0; a left click hides the current window
// or brings it forward. A desktop without a tray host is not fatal.
#pragma once

#include <QObject>
#include <functional>

class QIcon;
class QSystemTrayIcon;
class QWidget;

namespace norva::shell {

// The window the tray acts on: the login window while it exists, else the main window.
using CurrentWindow = std::function<QWidget*()>;

class Tray : public QObject {
 public:
  Tray(CurrentWindow current_window, QObject* parent);
  // False (and a log line) when the desktop has no tray host.
  bool build();

 private:
  void on_left_click();

  CurrentWindow current_window_;
  QSystemTrayIcon* icon_ = nullptr;
};

// The program's window icon, drawn at 256 x 256.
QIcon program_icon();

}  // namespace norva::shell
