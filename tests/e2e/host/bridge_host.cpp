// A test host for the bridge: the shell's two windows and their bridges over a small command table
// of its own, so that end-to-end tests can check what crosses the bridge (text kept as sent,
// events to both windows in order, channels, replies in completion order) without the core.
//   echo         replies its argument text unchanged (synchronous)
//   echo_after   replies its argument text from another thread after args.delay milliseconds
//   echo_when    replies its argument text from another thread once the gate args.gate is opened
//                (a failure after a minute without)
//   open_gate    opens the gate args.gate
//   emit_events  posts args.count events args.name (payload 0, 1, ...) from another thread
//   send_channel posts args.count messages to the channel args.channel from another thread
//   front_events replies the events the pages sent to the program so far
//   fail         replies the failure "boom"
//   plugin:event|emit  the event args.event with args.payload to both windows and to front_events
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/dispatch/dispatcher.h"
#include "app/shell/shell.h"
#include "app/shell/web_schemes.h"
#include "app/shell/window_events.h"

namespace {

using norva::dispatch::Call;
using norva::dispatch::Reply;
using norva::dispatch::ReplyFn;

class TestDispatcher : public norva::dispatch::Dispatcher {
 public:
  explicit TestDispatcher(std::shared_ptr<norva::EventSink> sink) : sink_(std::move(sink)) {}
  ~TestDispatcher() override {
    for (auto& worker : workers_) worker.join();
  }

  bool invoke(Call call, ReplyFn reply) override {
    const std::string args = call.args_json.value_or("null");
    const auto json = nlohmann::json::parse(args, nullptr, false);
    if (call.command == "echo") {
      reply({true, args});
    } else if (call.command == "echo_after") {
      const int delay = json.value("delay", 0);
      spawn([reply, args, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        reply({true, args});
      });
    } else if (call.command == "echo_when") {
      const std::string gate = json.value("gate", "");
      spawn([this, reply, args, gate] {
        std::unique_lock lock(mutex_);
        const bool opened = gate_opened_.wait_for(lock, std::chrono::minutes(1), [&] { return open_gates_.contains(gate); });
        lock.unlock();
        reply(opened ? Reply{true, args} : Reply{false, R"("the gate was never opened")"});
      });
    } else if (call.command == "open_gate") {
      {
        std::lock_guard lock(mutex_);
        open_gates_.insert(json.value("gate", ""));
      }
      gate_opened_.notify_all();
      reply({true, "null"});
    } else if (call.command == "emit_events") {
      const int count = json.value("count", 0);
      const std::string name = json.value("name", "progress");
      spawn([this, reply, count, name] {
        for (int i = 0; i < count; ++i) sink_->emit(name, std::to_string(i));
        reply({true, "null"});
      });
    } else if (call.command == "send_channel") {
      const int count = json.value("count", 0);
      const std::string channel = json.value("channel", "");
      const std::uint64_t id = std::stoull(channel.substr(channel.find(':') + 1));
      spawn([this, reply, count, id] {
        for (int i = 0; i < count; ++i) sink_->send_channel(id, R"({"step":)" + std::to_string(i) + "}");
        reply({true, "null"});
      });
    } else if (call.command == "front_events") {
      std::lock_guard lock(mutex_);
      reply({true, front_events_.dump()});
    } else if (call.command == "plugin:event|emit") {
      // As the program's event operation does: to every window and to the program's listeners.
      const std::string name = json.value("event", "");
      const std::string payload = json.contains("payload") ? json["payload"].dump() : "null";
      sink_->emit(name, payload);
      front_event(name, payload);
      reply({true, "null"});
    } else if (call.command == "fail") {
      reply({false, R"("boom")"});
    } else {
      return false;
    }
    return true;
  }

  void front_event(const std::string& name, const std::string& payload) {
    std::lock_guard lock(mutex_);
    front_events_.push_back({{"event", name}, {"payload", payload}});
  }

 private:
  template <typename F>
  void spawn(F&& work) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back(std::forward<F>(work));
  }

  std::shared_ptr<norva::EventSink> sink_;
  std::mutex mutex_;
  std::condition_variable gate_opened_;
  std::set<std::string> open_gates_;
  std::vector<std::thread> workers_;
  nlohmann::json front_events_ = nlohmann::json::array();
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  norva::shell::register_url_schemes();
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("web-root"), QStringLiteral("Folder of the test pages."), QStringLiteral("dir")});
  parser.parse(QApplication::arguments());

  norva::shell::Shell shell(parser.value(QStringLiteral("web-root")));
  TestDispatcher dispatcher(shell.events());
  shell.attach_core(&dispatcher, [&dispatcher](std::string name, std::string payload) {
    dispatcher.front_event(name, payload);
  });
  QTimer::singleShot(0, &app, [&shell] { (void)shell.windows()->show("loginScreen"); });
  return QApplication::exec();
}
