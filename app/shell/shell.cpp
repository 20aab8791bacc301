/*
 * Builds the windows and their bridges, connects them to the core once it runs, and ends the event
 * loop when no window is left on screen. Pages start loading in the constructor, before there is a
 * dispatcher; attach_core supplies it later. The core reaches the windows through one shared
 * access object that answers from atomic flags and leaves widget work to the main thread. Bridges
 * live as long as the shell, while a window may go earlier, so window pointers are checked at each
 * use.
 */
#include "app/shell/shell.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineProfile>
#include <atomic>
#include <cstdio>
#include <optional>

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

// Positions in windows_, which follows the order of kWindows: reordering that table means changing
// these. The member arrays hold two entries, so the table may not grow without them.
constexpr std::size_t kLogin = 0;
constexpr std::size_t kMain = 1;

}  // namespace

Shell::Shell(const std::optional<QString>& web_root, const std::string& config_workbook)
    : profile_(new QWebEngineProfile(this)), events_(std::make_shared<WindowEvents>()) {
  // Must come before the windows are made, since each starts loading its page in its constructor.
  install_url_schemes(profile_, web_root);
  for (std::size_t i = 0; i < kWindows.size(); ++i) {
    BridgeHooks hooks;
    // Reads front_event_ when an event arrives, not now; events sent before attach_core are
    // dropped.
    hooks.front_event = [this](std::string event, std::string payload) {
      if (front_event_) front_event_(std::move(event), std::move(payload));
    };
    // The window is looked up at call time because the bridge is made before it and outlives it.
    // With no window the page counts as foreign and its origin is empty.
    hooks.page_is_own_origin = [this, i] { return windows_[i] && windows_[i]->shows_own_page(); };
    hooks.page_origin = [this, i] { return windows_[i] ? windows_[i]->page_origin() : std::string(); };
    const QString label = QString::fromUtf8(kWindows[i].label.data(), static_cast<qsizetype>(kWindows[i].label.size()));
    // The first bridge gets 1 * kChannelBlock and the second 2 * kChannelBlock, so their values
    // start one block apart.
    bridges_[i] = std::make_unique<Bridge>(label, (i + 1) * kChannelBlock, std::move(hooks));
    events_->add_bridge(bridges_[i].get());
    windows_[i] = new ShellWindow(kWindows[i], profile_, bridges_[i].get(), config_workbook);
    windows_[i]->setWindowIcon(program_icon());
  }
}

Shell::~Shell() {
  // events_ is shared and may outlive the shell, while it holds plain pointers to bridges that are
  // destroyed with it.
  events_->clear_bridges();
  // Pages go before the profile they use.
  for (auto& window : windows_) delete window.data();
}

void Shell::attach_core(dispatch::Dispatcher* dispatcher, std::function<void(std::string, std::string)> front_event,
                        handler::plugins::PluginOperations* operations) {
  // The event receiver and the plugin operations are in place before any bridge gets the
  // dispatcher, because that step releases the calls already waiting.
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

namespace {

// Window requests of the core. Existence is answered at once from flags kept here; showing and
// closing run on the main thread (at once when asked there, queued otherwise), so a request from a
// worker never waits for the main thread.
class ShellWindows final : public runtime::Windows {
 public:
  ShellWindows(QObject* context, std::array<QPointer<ShellWindow>, 2>& windows, std::function<void()> closed)
      : context_(context), windows_(windows), closed_(std::move(closed)) {
    // Assumes both windows still exist when this object is made; from then on close() is what
    // clears a flag.
    for (auto& open : open_) open = true;
  }

  bool exists(std::string_view label) override {
    const auto index = index_of(label);
    return index && open_[*index];
  }

  Result<void> show(std::string_view label) override {
    const auto index = index_of(label);
    if (!index || !open_[*index]) return missing(label);
    // The window is checked again inside the work, as it may have been closed between the request
    // and its turn on the main thread.
    run_on_main([this, i = *index] {
      if (ShellWindow* window = windows_[i]) window->show_and_focus();
    });
    return {};
  }

  Result<void> close(std::string_view label) override {
    const auto index = index_of(label);
    // The exchange lets one caller win when two close the same window; the other gets the "no
    // window" error. exists() turns false here, before the widget is gone.
    if (!index || !open_[*index].exchange(false)) return missing(label);
    run_on_main([this, i = *index] {
      if (ShellWindow* window = windows_[i]) {
        window->hide();
        // Deleted later, not now: the request may come from a call made by this window's own page,
        // which is still on the stack.
        window->deleteLater();
      }
      windows_[i] = nullptr;
      closed_();
    });
    return {};
  }

 private:
  static std::optional<std::size_t> index_of(std::string_view label) {
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
      if (kWindows[i].label == label) return i;
    }
    return std::nullopt;
  }
  static Error missing(std::string_view label) { return make_error("no window labeled '" + std::string(label) + "' found"); }

  // Dropped once the shell is gone (the core may outlive it by a moment at the end).
  void run_on_main(std::function<void()> work) {
    if (QObject* context = context_.data()) QMetaObject::invokeMethod(context, std::move(work), Qt::AutoConnection);
  }

  QPointer<QObject> context_;
  // Refers to the shell's own array and is used just inside run_on_main work, so it needs no lock.
  std::array<QPointer<ShellWindow>, 2>& windows_;
  std::function<void()> closed_;
  std::array<std::atomic<bool>, 2> open_;
};

}  // namespace

std::shared_ptr<runtime::Windows> Shell::windows() {
  // Made once and shared: a second object would start with all its flags open and report closed
  // windows as existing.
  if (!window_access_) {
    window_access_ = std::make_shared<ShellWindows>(this, windows_, [this] { end_when_no_window_is_shown(); });
  }
  return window_access_;
}

void Shell::end_when_no_window_is_shown() {
  // Looked at on the next turn of the event loop: a window shown right after another was closed
  // (the login window giving way to main) keeps the program running.
  QTimer::singleShot(0, this, [this] {
    for (const auto& window : windows_) {
      // Qt counts a minimized window as visible, so it keeps the program running; a window that
      // was never shown does not.
      if (window && window->isVisible()) return;
    }
    log_message(Level::info, "窗口已全部关闭，程序退出");
    QCoreApplication::exit(0);
  });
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
        // Chosen each time the tray asks: the login window while it exists, then main, and null
        // once both are gone.
        if (windows_[kLogin]) return windows_[kLogin];
        return windows_[kMain];
      },
      this);
  tray->build();
}

}  // namespace norva::shell
