/*
 * Checks the start decision, the opening of the first window, the end of the login and the reading
 * of settings, with doubles in place of the desktop shell and the page. The fixture wipes a
 * temporary folder before each test, and its data part takes the settings.json that the code under
 * test loads. The doubles keep ordered lists of what they were asked, so order and count are
 * checked as well as the outcome. Commands that answer from the task runtime are waited for, and
 * the runtime is stopped while the test's locals still live.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <future>
#include <mutex>
#include <sstream>
#include <vector>

#include "config/codec/codec.h"
#include "handler/logger/logger.h"
#include "handler/runtime/app_handle.h"
#include "handler/session/settings_commands.h"
#include "handler/session/startup_settings.h"
#include "settings_store/settings_file.h"

namespace norva::handler::session {
namespace {

// Windows that record what they are asked; a window can be left out.
class RecordingWindows final : public runtime::Windows {
 public:
  // Without main, that window is missing from the start. With failing set, show and close are
  // still recorded, but they return an error and both windows stay.
  explicit RecordingWindows(bool with_main = true, bool failing = false) : main_(with_main), failing_(failing) {}
  bool exists(std::string_view label) override {
    std::lock_guard lock(mutex_);
    return label == runtime::kMainWindow ? main_ : login_;
  }
  Result<void> show(std::string_view label) override { return note("show " + std::string(label)); }
  // A close that succeeds clears the window's flag, so exists() answers false from then on; a
  // second close_login_screen therefore asks for no second close.
  Result<void> close(std::string_view label) override {
    std::lock_guard lock(mutex_);
    asked_.push_back("close " + std::string(label));
    if (failing_) return make_error("window is gone");
    (label == runtime::kMainWindow ? main_ : login_) = false;
    return {};
  }
  // Hands out a copy made under the lock, so a test can compare the list while another thread is
  // recording.
  std::vector<std::string> asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  Result<void> note(std::string what) {
    std::lock_guard lock(mutex_);
    asked_.push_back(std::move(what));
    if (failing_) return make_error("window is gone");
    return {};
  }
  std::mutex mutex_;
  bool main_;
  bool failing_;
  bool login_ = true;
  std::vector<std::string> asked_;
};

class RecordingSink final : public EventSink {
 public:
  // Joins name and payload, so "handleLogin" with null is kept as "handleLogin:null".
  void emit(std::string_view event, std::string payload) override {
    std::lock_guard lock(mutex_);
    events.push_back(std::string(event) + ":" + payload);
  }
  void send_channel(std::uint64_t, std::string) override {}
  std::mutex mutex_;
  std::vector<std::string> events;
};

class Session : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart, and the wipe removes what an
  // aborted run with the same id left behind.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("norva_session_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path data() const { return root_ / "data"; }
  // The parent folder comes first, because an ofstream creates no folders and would write nothing.
  void save_user(const std::string& json) {
    const auto file = settings_store::user_settings_file(data());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json;
  }
  // The handle that close_login_screen is called with in the login window.
  runtime::AppHandle login_app(std::shared_ptr<runtime::Windows> windows, std::shared_ptr<EventSink> sink,
                               std::shared_ptr<runtime::OnceStart> listener_start) const {
    // The runtime is new for each handle and is stopped by the test. Windows, sink and listener
    // start stay shared with the test, which reads them after the command.
    return {.events = std::move(sink),
            .paths = std::make_shared<runtime::AppPaths>(runtime::AppPaths{data(), root_ / "res", {}}),
            .listeners = nullptr,
            .runtime = std::make_shared<runtime::TaskRuntime>(),
            .usb_listener_start = std::move(listener_start),
            .windows = std::move(windows),
            .window_label = "loginScreen"};
  }
  std::filesystem::path root_;
};

TEST_F(Session, StartupDecision) {
  // Spliced in before the closing brace, this gives a case its user_info, the field that decides
  // between the two windows.
  const std::string account = R"(,"user_info":{"id":1,"token":"t","role":0})";
  struct Case {
    const char* what;
    std::string file;  // settings.json; empty: none
    StartWindow window;
    settings_store::Language language;
    bool skip_login_after;
  };
  const Case cases[] = {
      {"no settings file", "", StartWindow::login, settings_store::Language::Chinese, false},
      {"account, EN", R"({"language":"EN","theme":"","skip_login":false)" + account + "}", StartWindow::main,
       settings_store::Language::English, false},
      {"no account", R"({"language":"EN","theme":"","skip_login":false})", StartWindow::login,
       settings_store::Language::English, false},
      {"lower-case en", R"({"language":"en","theme":"","skip_login":false})", StartWindow::login,
       settings_store::Language::Chinese, false},
      {"skip_login with account", R"({"language":"CN","theme":"","skip_login":true)" + account + "}", StartWindow::main,
       settings_store::Language::Chinese, false},
      {"skip_login without account", R"({"language":"CN","theme":"","skip_login":true})", StartWindow::login,
       settings_store::Language::Chinese, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    std::filesystem::remove_all(data() / "userData");
    if (!test.file.empty()) save_user(test.file);
    settings_store::SettingsStore store;
    // Begins with the language that is not expected, so the check below proves that the state was
    // written: Chinese before an English case, English before a Chinese one.
    settings_store::Lang lang;
    (void)lang.try_set(settings_store::Language::English == test.language ? settings_store::Language::Chinese
                                                                             : settings_store::Language::English);
    EXPECT_EQ(apply_startup_settings(store, lang, data(), root_ / "res"), test.window);
    EXPECT_EQ(lang.get(), test.language);
    // The flag must be false on disk and in the store; the two cases saved with true get there
    // only because the start resets it.
    if (!test.file.empty()) {
      EXPECT_FALSE(settings_store::read_user_config_file(data())->skip_login);
      EXPECT_FALSE(store.try_copy()->user_config->skip_login);
    }
  }
}

// The held lock makes try_set give up, so the file's EN never reaches the language state. The
// account still leads to the main window.
TEST_F(Session, StartupWithABusyLanguageStateGoesOn) {
  save_user(R"({"language":"EN","theme":"","skip_login":true,"user_info":{"id":1,"token":"t","role":0}})");
  settings_store::SettingsStore store;
  settings_store::Lang lang;
  {
    auto held = lang.hold();
    EXPECT_EQ(apply_startup_settings(store, lang, data(), root_ / "res"), StartWindow::main);
  }
  EXPECT_EQ(lang.get(), settings_store::Language::Chinese);
}

TEST_F(Session, OpeningTheMainWindowStartsTheListenerOnce) {
  RecordingWindows windows;
  int starts = 0;
  runtime::OnceStart listener([&] { ++starts; });
  open_start_window(StartWindow::main, windows, listener);
  // Here the login window closes before main is shown, the reverse of close_login_screen, which
  // shows main first.
  EXPECT_EQ(windows.asked(), (std::vector<std::string>{"close loginScreen", "show main"}));
  EXPECT_EQ(starts, 1);
  RecordingWindows login_only;
  open_start_window(StartWindow::login, login_only, listener);
  EXPECT_EQ(login_only.asked(), (std::vector<std::string>{"show loginScreen"}));
}

// Turns the answer into a return value: the responder fills the promise, on this thread or the
// runtime's, and get() blocks until then. Capturing the promise by reference holds because the
// function does not return before the answer.
std::pair<bool, std::string> close_login(const runtime::AppHandle& app) {
  std::promise<std::pair<bool, std::string>> reply;
  close_login_screen(app, runtime::Responder([&](bool ok, std::string json) { reply.set_value({ok, json}); }));
  return reply.get_future().get();
}

// Main exists both times, so each call emits the event and shows main. The login window exists
// only for the first call, hence one close, and OnceStart lets the listener begin once.
TEST_F(Session, CloseLoginScreenTwice) {
  auto windows = std::make_shared<RecordingWindows>();
  auto sink = std::make_shared<RecordingSink>();
  int starts = 0;
  runtime::AppHandle app = login_app(windows, sink, std::make_shared<runtime::OnceStart>([&] { ++starts; }));
  EXPECT_EQ(close_login(app), (std::pair<bool, std::string>{true, "null"}));
  EXPECT_EQ(close_login(app), (std::pair<bool, std::string>{true, "null"}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(sink->events, (std::vector<std::string>{"handleLogin:null", "handleLogin:null"}));
  EXPECT_EQ(windows->asked(), (std::vector<std::string>{"show main", "close loginScreen", "show main"}));
  app.runtime->stop();
}

// Without main the command takes its short way: no event, no listener and no delay, only the close
// of the login window.
TEST_F(Session, CloseLoginScreenWithoutMain) {
  auto windows = std::make_shared<RecordingWindows>(false);
  auto sink = std::make_shared<RecordingSink>();
  runtime::AppHandle app = login_app(windows, sink, std::make_shared<runtime::OnceStart>());
  EXPECT_EQ(close_login(app), (std::pair<bool, std::string>{true, "null"}));
  EXPECT_TRUE(sink->events.empty());
  EXPECT_EQ(windows->asked(), (std::vector<std::string>{"close loginScreen"}));
  // start() is expected to answer true, which stands for a first start, so the command cannot have
  // used it up.
  EXPECT_FALSE(app.usb_listener_start->start() == false) << "not started by the call";
  app.runtime->stop();
}

// Both window calls fail, yet the page gets success with null; the failures can be seen only in
// the log file.
TEST_F(Session, CloseLoginScreenAnswersNullAndLogsWhenTheWindowsFail) {
  const auto log = root_ / "norva.log";
  ASSERT_TRUE(logger::set_destinations({.file = log}).ok());
  auto windows = std::make_shared<RecordingWindows>(true, true);
  runtime::AppHandle app = login_app(windows, std::make_shared<RecordingSink>(), std::make_shared<runtime::OnceStart>());
  EXPECT_EQ(close_login(app), (std::pair<bool, std::string>{true, "null"}));
  app.runtime->stop();
  EXPECT_EQ(windows->asked(), (std::vector<std::string>{"show main", "close loginScreen"}));
  (void)logger::set_destinations({});
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[ERROR][norva::handler::logger] 显示main主界面失败: window is gone\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[ERROR][norva::handler::logger] 关闭登录界面失败: window is gone\n"), std::string::npos) << text;
}

// The held store stands for a write in progress. The command has to answer at once: waiting for a
// lock that its own thread holds would never end.
TEST_F(Session, SettingsWhileTheStoreIsWritten) {
  auto held = settings_store::SETTINGS().hold();
  EXPECT_EQ(get_software_settings().text, "null");
}

}  // namespace
}  // namespace norva::handler::session
