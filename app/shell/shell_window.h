// One of the program's two frameless windows: a web view on the front end, with its own bridge.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>

#include "app/shell/app_config.h"

class QWebChannel;
class QWebEngineProfile;

namespace norva::shell {

class Bridge;

// Keeps the page on the program's own origin: links to web and mail addresses go to the system's
// handler, every other navigation away is refused.
class ShellPage : public QWebEnginePage {
 public:
  ShellPage(QWebEngineProfile* profile, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
};

class ShellWindow : public QWebEngineView {
 public:
  // Created hidden; the page starts loading at once. `config_workbook`: the path of the camera
  // configuration workbook, handed to the page.
  ShellWindow(const WindowConfig& config, QWebEngineProfile* profile, Bridge* bridge,
              const std::string& config_workbook);

  const WindowConfig& config() const { return config_; }
  // Shows the window centred and gives it the focus.
  void show_and_focus();
  // Focus only: a hidden or minimized window stays so.
  void focus();

  // The origin of the document the window shows ("app://norva" for the program's own pages). The
  // web view's error page, shown after a failed load, is of no origin of the program, although the
  // page's URL still names the address that failed.
  std::string page_origin() const;
  bool shows_own_page() const;

 private:
  WindowConfig config_;
  QWebChannel* channel_;
  bool error_page_ = false;
};

// True for URLs the system's handler opens (http, https, mailto, tel).
bool opens_outside(const QUrl& url);

}  // namespace norva::shell
