// The desktop shell: the two windows with their bridges, event delivery, the tray and the answers to
// a second start. The core decides which window is shown and asks for it through windows().
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch/dispatcher.h"
#include "handler/plugins/plugin_operations.h"
#include "handler/runtime/windows.h"

class QWebEngineProfile;
class QWidget;

namespace norva::shell {

class Bridge;
class ShellWindow;
class WindowEvents;

class Shell : public QObject {
 public:
  // Creates both windows hidden, their pages loading from the embedded front end, or from the
  // folder `web_root` when one is given. The pages are told where the camera configuration
  // workbook is read from (`config_workbook`, empty when there is none).
  explicit Shell(const std::optional<QString>& web_root, const std::string& config_workbook = {});
  ~Shell() override;

  std::shared_ptr<WindowEvents> events() const { return events_; }

  // The core's dispatcher and its receiver of events sent by the pages. Calls made before are
  // dispatched now; the dispatcher must stay alive until the event loop has ended. The window, dialog
  // and event operations are added to `operations` when given.
  void attach_core(dispatch::Dispatcher* dispatcher, std::function<void(std::string, std::string)> front_event,
                   handler::plugins::PluginOperations* operations = nullptr);

  // The window with this label, while it exists.
  ShellWindow* window(std::string_view label) const;
  // The labels of the windows that exist, in creation order.
  std::vector<std::string> window_labels() const;
  // An event to every window, in order, and to the program's listeners.
  void emit_to_all(const std::string& event, std::string payload_json);

  // The windows as the core reaches them (start-up, close_login_screen) and as the pages close
  // them. Requests from other threads are carried out on the main thread, in order. A closed window
  // is gone; once no window is shown any more the event loop ends with exit code 0.
  std::shared_ptr<runtime::Windows> windows();
  // A second start of the program: the main window gets the focus, but is neither shown nor restored.
  void on_second_instance();
  void build_tray();

 private:
  void end_when_no_window_is_shown();

  QWebEngineProfile* profile_;
  std::shared_ptr<WindowEvents> events_;
  std::array<std::unique_ptr<Bridge>, 2> bridges_;
  std::array<QPointer<ShellWindow>, 2> windows_;
  std::shared_ptr<runtime::Windows> window_access_;
  std::function<void(std::string, std::string)> front_event_;
};

}  // namespace norva::shell
