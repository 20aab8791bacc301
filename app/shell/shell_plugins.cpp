/*
 * Registers the page-callable operations that act on windows, open the file dialog or broadcast
 * events. A call may arrive on any thread; its work is moved to the shell's thread, where the
 * window is looked up and the responder is answered with JSON text or a failure. Window operations
 * share one wrapper that does this and differ just in their action. The handlers keep a reference
 * to the shell, so it must outlive any call made through them.
 */
#include "app/shell/shell_plugins.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/shell/file_dialog.h"
#include "app/shell/shell.h"
#include "app/shell/shell_window.h"

namespace norva::shell {

namespace {

using handler::plugins::failure_value;
using handler::plugins::PluginCall;
using handler::plugins::PluginOperations;
using runtime::Responder;

// Compact output; invalid UTF-8 is replaced instead of making dump throw.
std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Runs `work` on the shell's thread (at once when the call is made there).
void on_main_thread(Shell& shell, std::function<void()> work) {
  // From another thread the work is queued and this returns before it has run, so results have to
  // travel through the responder.
  QMetaObject::invokeMethod(&shell, std::move(work), Qt::AutoConnection);
}

// The window a call names with "label", else the calling window.
Result<ShellWindow*> target_window(Shell& shell, const PluginCall& call) {
  // An absent label means the calling window. A label whose window has been closed ends in "window
  // not found" and does not fall back to the caller.
  auto label = handler::plugins::optional_text_arg(call, "label");
  if (!label) return make_error(label.error());
  const std::string name = label->value_or(call.app.window_label);
  ShellWindow* window = shell.window(name);
  if (window == nullptr) return make_error("window not found: " + name);
  return window;
}

// Null counts as missing. The range is checked before the cast, so the conversion cannot overflow;
// fractions are cut off: 800.7 gives 800, while 0.5 is refused for being below 1.
Result<int> size_arg(const PluginCall& call, std::string_view key) {
  const auto found = call.args.find(key);
  if (found == call.args.end() || found->is_null()) {
    return make_error("command " + call.name + " missing required key " + std::string(key));
  }
  if (!found->is_number() || *found < 1 || *found > 100000) {
    return handler::plugins::invalid_arg(call, key, "expected a size in logical pixels, found " + dump(*found));
  }
  return static_cast<int>(found->get<double>());
}

using WindowAction = std::function<Result<std::string>(ShellWindow&, const PluginCall&)>;

// Wraps an action so that it runs on the main thread with its window already found, and turns its
// result into exactly one succeed or fail.
void add_window_operation(Shell& shell, PluginOperations& operations, const char* name, WindowAction action) {
  operations.add(std::string("plugin:window|") + name, [&shell, action](PluginCall call, Responder responder) {
    // std::function needs a copyable callable; holding the responder by shared_ptr keeps the
    // lambda copyable and lets either branch answer.
    auto shared = std::make_shared<Responder>(std::move(responder));
    on_main_thread(shell, [&shell, action, call = std::move(call), shared] {
      // Looked up here and not before the hop, because windows are removed on the main thread.
      auto window = target_window(shell, call);
      if (!window) return shared->fail(failure_value(window.error()));
      auto result = action(**window, call);
      if (result) shared->succeed(std::move(*result));
      else shared->fail(failure_value(result.error()));
    });
  });
}

}  // namespace

void add_shell_plugin_operations(Shell& shell, PluginOperations& operations) {
  add_window_operation(shell, operations, "minimize", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    // Results are JSON text: "null" stands for no value, and "true" or "false" below are booleans,
    // not strings.
    w.showMinimized();
    return std::string("null");
  });
  add_window_operation(shell, operations, "toggle_maximize", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    if (w.isMaximized()) w.showNormal();
    else w.showMaximized();
    return std::string("null");
  });
  add_window_operation(shell, operations, "is_maximized", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    return std::string(w.isMaximized() ? "true" : "false");
  });
  add_window_operation(shell, operations, "is_minimized", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    return std::string(w.isMinimized() ? "true" : "false");
  });
  // The window is gone afterwards, as when the core closes it.
  add_window_operation(shell, operations, "close", [&shell](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    // Goes through windows() and not QWidget::close, so the open flag is cleared and the check for
    // remaining windows runs. This already is the main thread, so the close happens inside the
    // call; the deferred delete keeps `w` valid until the action returns.
    auto closed = shell.windows()->close(w.config().label);
    if (!closed) return make_error(closed.error());
    return std::string("null");
  });
  add_window_operation(shell, operations, "set_size", [](ShellWindow& w, const PluginCall& call) -> Result<std::string> {
    // Both values are checked before resizing, so a bad height leaves the width untouched. Qt
    // keeps the size within the window's limits: a fixed-size window stays as it is and the call
    // still succeeds.
    auto width = size_arg(call, "width");
    if (!width) return make_error(width.error());
    auto height = size_arg(call, "height");
    if (!height) return make_error(height.error());
    w.resize(*width, *height);
    return std::string("null");
  });
  add_window_operation(shell, operations, "center", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    // Uses the window's current screen, falling back to the primary. Subtracting the centres gives
    // the top-left corner: an area of 1920x1040 at 0,0 has centre 959,519 and an 800x600 window
    // 399,299, so it moves to 560,220.
    if (const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen()) {
      w.move(screen->availableGeometry().center() - w.rect().center());
    }
    return std::string("null");
  });
  add_window_operation(shell, operations, "start_dragging", [](ShellWindow& w, const PluginCall&) -> Result<std::string> {
    // A widget has no window handle until its native window is created, and startSystemMove
    // returns false where the platform does not support it.
    if (w.windowHandle() == nullptr || !w.windowHandle()->startSystemMove()) {
      return make_error("the window system cannot move this window");
    }
    return std::string("null");
  });
  // Names no target window, so it bypasses the wrapper. Hidden windows are listed too.
  operations.add("plugin:window|get_all_windows", [&shell](PluginCall, Responder responder) {
    auto shared = std::make_shared<Responder>(std::move(responder));
    on_main_thread(shell, [&shell, shared] { shared->succeed(dump(shell.window_labels())); });
  });

  operations.add("plugin:dialog|open", [&shell](PluginCall call, Responder responder) {
    auto shared = std::make_shared<Responder>(std::move(responder));
    // Shown from the event loop rather than inside the call, so that the dialog's own loop never
    // runs under the bridge's call.
    QTimer::singleShot(0, &shell, [&shell, call = std::move(call), shared] {
      // Found when the timer fires, so it is null if the calling window was closed in between.
      QPointer<ShellWindow> parent = shell.window(call.app.window_label);
      shared->succeed(open_file_dialog(parent, call.args));
    });
  });

  operations.add("plugin:event|emit", [&shell](PluginCall call, Responder responder) {
    // Checked before the responder is moved away, so a missing event name fails at once on the
    // calling thread.
    auto event = handler::plugins::text_arg(call, "event");
    if (!event) return responder.fail(failure_value(event.error()));
    const auto payload = call.args.find("payload");
    // An absent payload and an explicit null both reach listeners as "null".
    std::string payload_json = payload == call.args.end() ? "null" : dump(*payload);
    auto shared = std::make_shared<Responder>(std::move(responder));
    on_main_thread(shell, [&shell, event = std::move(*event), payload_json = std::move(payload_json), shared]() mutable {
      // Delivery comes before the answer: when the caller hears of success, the event has been
      // handed on.
      shell.emit_to_all(event, std::move(payload_json));
      shared->succeed("null");
    });
  });
}

}  // namespace norva::shell
