/*
 * Drives Bridge and WindowEvents without a web page: the tests call the slots directly and record
 * what the signals emit. A fake dispatcher stands behind the bridge and answers either inside
 * invoke() or from a thread of its own, which covers both ways a reply can travel. Replies and
 * events that start on another thread are only queued, so those tests must run the event loop
 * before they look at the results. The recorders capture their own address and have to stay alive
 * while their bridge can still emit.
 */
#include "app/shell/bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>
#include <vector>

#include "app/shell/window_events.h"

namespace norva::shell {
namespace {

// One application object for every test of this program.
QCoreApplication& app() {
  // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so these
  // are static like the instance itself.
  static int argc = 1;
  static char name[] = "norva_shell_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Runs the event loop until done() holds, for at most five seconds. A timeout is not reported
// here, so the caller has to assert the result afterwards.
void process_until(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// "echo" replies its argument text at once; "later" replies from another thread; nothing else exists.
class FakeDispatcher : public dispatch::Dispatcher {
 public:
  // Each call is recorded before its name is looked at, so refused names show up in calls too. A
  // call without argument text is answered with "null".
  bool invoke(dispatch::Call call, dispatch::ReplyFn reply) override {
    calls.push_back(call);
    if (call.command == "echo") {
      reply({true, call.args_json.value_or("null")});
      return true;
    }
    if (call.command == "later") {
      // The thread gets its own copies of the reply function and the text, since both locals are
      // gone once invoke() returns.
      threads.emplace_back([reply, args = call.args_json.value_or("null")] { reply({true, args}); });
      return true;
    }
    return false;
  }
  // A std::thread destroyed while still joinable ends the process, so every one is joined here.
  ~FakeDispatcher() override {
    for (auto& thread : threads) thread.join();
  }
  std::vector<dispatch::Call> calls;
  std::vector<std::thread> threads;
};

struct Replies {
  explicit Replies(Bridge& bridge) {
    // Connected without a receiver object, so the lambda runs on whichever thread emits the
    // signal. That is what makes on_main_thread tell where the bridge emitted its reply.
    QObject::connect(&bridge, &Bridge::reply, [this](const QString& id, bool ok, const QString& json) {
      items.push_back({id.toStdString(), ok, json.toStdString(), QThread::currentThread() == app().thread()});
    });
  }
  struct Item {
    std::string id;
    bool ok;
    std::string json;
    bool on_main_thread;
  };
  std::vector<Item> items;
};

class BridgeTest : public ::testing::Test {
 protected:
  // Creates the application object before any bridge exists, because queued replies need its event
  // loop.
  BridgeTest() { app(); }
  FakeDispatcher dispatcher_;
  bool own_origin_ = true;
  std::string page_origin_ = "app://norva";
  std::vector<std::pair<std::string, std::string>> front_events_;
  BridgeHooks hooks() {
    BridgeHooks h;
    h.dispatcher = &dispatcher_;
    // The lambdas read and write the fixture when they are called, so a test can change
    // own_origin_ or page_origin_ after the bridge was built.
    h.front_event = [this](std::string e, std::string p) { front_events_.emplace_back(e, p); };
    h.page_is_own_origin = [this] { return own_origin_; };
    h.page_origin = [this] { return page_origin_; };
    return h;
  }
};

TEST_F(BridgeTest, ArgumentsAndRepliesCrossAsUntouchedText) {
  Bridge bridge("main", 2 * kChannelBlock, hooks());
  Replies replies(bridge);
  // Text that a parse and dump would spoil: 18446744073709551615 is the largest 64-bit unsigned
  // value and has no exact double, 1.0 must stay apart from 1, and the keys are not in sorted
  // order.
  const QString args = R"({"z":18446744073709551615,"a":1.0,"m":1})";
  bridge.invoke("1", "echo", args, false);
  ASSERT_EQ(replies.items.size(), 1u);
  EXPECT_EQ(replies.items[0].json, args.toStdString());
  EXPECT_TRUE(replies.items[0].ok);
  ASSERT_EQ(dispatcher_.calls.size(), 1u);
  EXPECT_EQ(dispatcher_.calls[0].window_label, "main");
  EXPECT_EQ(dispatcher_.calls[0].origin, "app://norva") << "the page's origin goes with every call";

  // With the bytes flag set the text is not even checked as JSON: "ignored" would otherwise be
  // refused.
  bridge.invoke("2", "echo", "ignored", true);
  EXPECT_FALSE(dispatcher_.calls[1].args_json) << "a byte body carries no argument text";
}

TEST_F(BridgeTest, UnknownNamesAreAnsweredNotFoundWithTheNameAsSent) {
  Bridge bridge("main", kChannelBlock, hooks());
  Replies replies(bridge);
  // Each name doubles as its call id. Case, a trailing blank and a shortened name all miss the
  // table, and the quotes in the last one have to come back escaped.
  for (const char* name : {"Echo", "echo ", "ech", "say \"hi\""}) bridge.invoke(name, name, "{}", false);
  ASSERT_EQ(replies.items.size(), 4u);
  EXPECT_EQ(replies.items[0].json, R"("Command Echo not found")");
  EXPECT_EQ(replies.items[1].json, R"("Command echo  not found")");
  EXPECT_EQ(replies.items[2].json, R"("Command ech not found")");
  EXPECT_EQ(replies.items[3].json, R"("Command say \"hi\" not found")");
  for (const auto& item : replies.items) EXPECT_FALSE(item.ok);
}

TEST_F(BridgeTest, CallsWithoutJsonAreAnsweredOthersOfForeignPagesGoWithTheirOrigin) {
  Bridge bridge("main", kChannelBlock, hooks());
  Replies replies(bridge);
  bridge.invoke("1", "echo", "{not json", false);
  // 129 nested arrays, balanced and so valid but for their depth; the reader gives up at the 128th
  // bracket, hence column 128. The fake does not know cancel_copy, so this answer also shows that
  // arguments are checked before the name is looked up.
  bridge.invoke("2", "cancel_copy", QString(129, u'[') + QString(129, u']'), false);
  bridge.invoke("", "echo", "{}", false);  // no id: nothing to answer to
  bridge.emitEvent("abort_download", "{oops");
  ASSERT_EQ(replies.items.size(), 2u);
  EXPECT_EQ(replies.items[0].id, "1");
  EXPECT_FALSE(replies.items[0].ok);
  EXPECT_EQ(replies.items[0].json, R"("invalid args for command `echo`: key must be a string at line 1 column 2")");
  EXPECT_EQ(replies.items[1].json,
            R"("invalid args for command `cancel_copy`: recursion limit exceeded at line 1 column 128")");
  EXPECT_TRUE(dispatcher_.calls.empty()) << "malformed arguments never reach a command";
  EXPECT_TRUE(front_events_.empty());

  // A page of another origin: its calls go with that origin (the dispatcher refuses them), its
  // events are dropped.
  own_origin_ = false;
  page_origin_ = "chrome-error://chromewebdata";
  bridge.invoke("3", "echo", "{}", false);
  bridge.emitEvent("abort_download", "null");
  ASSERT_EQ(dispatcher_.calls.size(), 1u);
  EXPECT_EQ(dispatcher_.calls[0].origin, "chrome-error://chromewebdata");
  EXPECT_TRUE(front_events_.empty());

  // page_origin_ still holds the foreign origin here: events are judged by page_is_own_origin
  // alone.
  own_origin_ = true;
  bridge.emitEvent("abort_download", "null");
  EXPECT_EQ(front_events_, (std::vector<std::pair<std::string, std::string>>{{"abort_download", "null"}}));
}

TEST_F(BridgeTest, CallsBeforeTheCoreRunsAreDispatchedOnceItIsAttached) {
  BridgeHooks early = hooks();
  // Only this copy of the hooks loses its dispatcher, which makes the bridge store calls instead
  // of passing them on.
  early.dispatcher = nullptr;
  Bridge bridge("loginScreen", kChannelBlock, early);
  Replies replies(bridge);
  bridge.invoke("1", "echo", "1", false);
  bridge.invoke("2", "echo", "2", false);
  EXPECT_TRUE(replies.items.empty());
  // The stored calls run inside set_dispatcher(), and "echo" answers at once, so both replies are
  // there when it returns, in the order of the calls.
  bridge.set_dispatcher(&dispatcher_);
  ASSERT_EQ(replies.items.size(), 2u);
  EXPECT_EQ(replies.items[0].json, "1");
  EXPECT_EQ(replies.items[1].json, "2");
}

TEST_F(BridgeTest, RepliesFromOtherThreadsArriveOnTheMainThread) {
  Bridge bridge("main", kChannelBlock, hooks());
  Replies replies(bridge);
  bridge.invoke("7", "later", "[1]", false);
  // The reply was posted to the bridge's thread and is emitted only while events are processed.
  process_until([&] { return !replies.items.empty(); });
  ASSERT_EQ(replies.items.size(), 1u);
  EXPECT_EQ(replies.items[0].id, "7");
  EXPECT_TRUE(replies.items[0].on_main_thread);
}

// Records each signal as "name=payload", so one vector comparison checks content and order
// together.
struct Delivered {
  explicit Delivered(Bridge& bridge) {
    QObject::connect(&bridge, &Bridge::eventEmitted, [this](const QString& name, const QString& payload) {
      events.push_back(name.toStdString() + "=" + payload.toStdString());
    });
    QObject::connect(&bridge, &Bridge::channelMessage, [this](const QString& id, const QString& message) {
      channel.push_back(id.toStdString() + "=" + message.toStdString());
    });
  }
  std::vector<std::string> events;
  std::vector<std::string> channel;
};

TEST_F(BridgeTest, EventsReachEveryWindowInOrderAndChannelsOnlyTheirOwn) {
  Bridge login("loginScreen", kChannelBlock, hooks());
  // Owns the ids from 2 * kChannelBlock up to, but not including, 3 * kChannelBlock; the login
  // bridge owns the block below.
  Bridge main("main", 2 * kChannelBlock, hooks());
  Delivered at_login(login), at_main(main);
  WindowEvents events;
  events.add_bridge(&login);
  events.add_bridge(&main);

  events.emit("handleUsb", "true");
  EXPECT_EQ(at_main.events, std::vector<std::string>{"handleUsb=true"}) << "the main thread delivers at once";

  std::thread poster([&] {
    for (int i = 0; i < 200; ++i) events.emit("progress", std::to_string(i));
    events.send_channel(2 * kChannelBlock + 1, R"({"n":1})");
    events.send_channel(7 * kChannelBlock, "{}");  // made by no window
  });
  // Joining does not run the event loop, so after it everything is posted but the login page still
  // has just the handleUsb event.
  poster.join();
  EXPECT_EQ(at_login.events.size(), 1u) << "queued, not yet delivered";
  // 201 is the one handleUsb event plus the 200 progress events.
  process_until([&] { return at_login.events.size() == 201 && at_main.channel.size() == 1; });
  for (const auto* delivered : {&at_login, &at_main}) {
    ASSERT_EQ(delivered->events.size(), 201u);
    // Index 0 holds handleUsb, so progress i sits at i + 1.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(delivered->events[i + 1], "progress=" + std::to_string(i));
  }
  EXPECT_TRUE(at_login.channel.empty());
  EXPECT_EQ(at_main.channel, std::vector<std::string>{std::to_string(2 * kChannelBlock + 1) + R"(={"n":1})"});

  events.clear_bridges();
  events.emit("handleLogin", "null");
  EXPECT_EQ(at_login.events.size(), 201u);
}

}  // namespace
}  // namespace norva::shell
