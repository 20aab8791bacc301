/*
 * Checks the command table by adding rows with a name, a kind, a body and argument descriptors,
 * invoking them with JSON text and comparing the reply's ok flag and exact JSON. Synchronous
 * replies land in a local variable while invoke runs. Asynchronous ones come from worker threads
 * and go through a locked collector that also records their order. The fixture's table and app
 * handle share one runtime and one sink, and the runtime is stopped before they are destroyed. The
 * last test builds its own runtime and table to run the program's real rows on a scratch folder.
 */
#include "app/dispatch/command_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "app/dispatch/command_rows.h"
#include "handler/file/test_folder.h"
#include "handler/runtime/flag_waiters.h"

namespace norva::dispatch {
namespace {

using namespace std::chrono_literals;

// Keeps each channel message as "id:text", so one comparison covers both the channel and the
// payload. Emitted events are dropped.
class RecordingSink final : public EventSink {
 public:
  void emit(std::string_view, std::string) override {}
  void send_channel(std::uint64_t id, std::string message) override {
    std::lock_guard lock(mutex);
    messages.push_back(std::to_string(id) + ":" + message);
  }
  std::mutex mutex;
  std::vector<std::string> messages;
};

// Collects replies in the order they arrive.
class Replies {
 public:
  // The callback holds a bare pointer to this collector, so the collector must stay alive until
  // the pools that may still answer have stopped.
  ReplyFn to(int call) {
    return [this, call](Reply reply) {
      std::lock_guard lock(mutex_);
      order_.push_back(call);
      // A second reply to the same call would replace the stored one but still add a further entry
      // to order_, so order() would show it.
      replies_[call] = reply;
      arrived_.notify_all();
    };
  }
  Reply wait(int call) {
    std::unique_lock lock(mutex_);
    // The predicate also covers a reply that came before the wait began. After five seconds
    // without one the expectation fails, and operator[] below yields a default Reply so the test
    // ends instead of hanging.
    EXPECT_TRUE(arrived_.wait_for(lock, 5s, [&] { return replies_.count(call) > 0; })) << "no reply to " << call;
    return replies_[call];
  }
  std::vector<int> order() {
    std::lock_guard lock(mutex_);
    return order_;
  }
  bool has(int call) {
    std::lock_guard lock(mutex_);
    return replies_.count(call) > 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<int, Reply> replies_;
  std::vector<int> order_;
};

class CommandTableTest : public ::testing::Test {
 protected:
  // Two command workers matter to the asynchronous tests: one can be held by a blocked body while
  // the other still serves calls.
  CommandTableTest()
      : runtime_(std::make_shared<runtime::TaskRuntime>(runtime::RuntimeSizes{.task_workers = 2, .blocking_workers = 2})),
        sink_(std::make_shared<RecordingSink>()),
        table_(runtime_, runtime::AppHandle{.events = sink_, .runtime = runtime_}) {}
  // Stops the pools while replies_, table_ and sink_ still exist. Members are destroyed in reverse
  // order, so without this a late task could answer into a replies_ that is already gone.
  ~CommandTableTest() override { runtime_->stop(); }

  Call call(std::string name, std::optional<std::string> args = "{}", std::string window = "main") {
    return Call{std::move(name), std::move(args), std::move(window)};
  }
  // For Kind::sync rows only: the callback writes to a local by reference, which is valid just
  // because the reply comes before invoke returns. If none came, the expectation fails and a
  // default Reply lets the test go on.
  Reply sync_call(std::string name, std::optional<std::string> args) {
    std::optional<Reply> got;
    EXPECT_TRUE(table_.invoke(call(std::move(name), std::move(args)), [&](Reply r) { got = r; }));
    EXPECT_TRUE(got.has_value()) << "a synchronous command replies before invoke returns";
    return got.value_or(Reply{});
  }

  std::shared_ptr<runtime::TaskRuntime> runtime_;
  std::shared_ptr<RecordingSink> sink_;
  CommandTable table_;
  Replies replies_;
};

TEST_F(CommandTableTest, NamesMatchWholeAndExactly) {
  table_.add("add_log", Kind::sync, [] {});
  // Each variant differs from the row's name by case, a space, a missing or an added letter, or is
  // empty. An unknown name makes invoke return false and leaves the callback uncalled.
  for (const char* name : {"Add_log", "add_log ", "add_lo", " add_log", "add_logs", ""}) {
    bool replied = false;
    EXPECT_FALSE(table_.invoke(call(name), [&](Reply) { replied = true; })) << name;
    EXPECT_FALSE(replied);
  }
  // A body that returns void replies with the JSON text null.
  EXPECT_EQ(sync_call("add_log", "{}").json, "null");
}

TEST_F(CommandTableTest, ArgumentsDecodeInOrderAndTheFirstFailureIsTheReply) {
  int runs = 0;
  table_.add("split", Kind::sync,
             [&](const std::string& path, std::uint32_t ignore) {
               ++runs;
               return path + ":" + std::to_string(ignore);
             },
             arg<std::string>("path"), arg<std::uint32_t>("ignore"));
  // Arguments are decoded in descriptor order and keys without a descriptor are ignored. With path
  // null and ignore "x" both are wrong, yet the reply names path. For a u32, 1.0 is refused as
  // floating point although it is whole, and 4294967296 is one above the largest value. An array
  // has no keys, so it reads as a missing key, while an absent text (nullopt) gets the bytes
  // payload message.
  struct Case {
    std::optional<std::string> args;
    bool ok;
    std::string json;
  } cases[] = {
      {R"({"path":"a","ignore":3,"extra":[1,{}],"appHandle":5})", true, R"("a:3")"},
      {R"({"ignore":3})", false,
       R"("invalid args `path` for command `split`: command split missing required key path")"},
      {R"({})", false, R"("invalid args `path` for command `split`: command split missing required key path")"},
      {R"({"path":null,"ignore":"x"})", false,
       R"("invalid args `path` for command `split`: invalid type: null, expected a string")"},
      {R"({"path":7})", false,
       R"("invalid args `path` for command `split`: invalid type: integer `7`, expected a string")"},
      {R"({"path":"a","ignore":1.0})", false,
       R"("invalid args `ignore` for command `split`: invalid type: floating point `1.0`, expected u32")"},
      {R"({"path":"a","ignore":-1})", false,
       R"("invalid args `ignore` for command `split`: invalid value: integer `-1`, expected u32")"},
      {R"({"path":"a","ignore":4294967296})", false,
       R"("invalid args `ignore` for command `split`: invalid value: integer `4294967296`, expected u32")"},
      {R"([1,2])", false, R"("invalid args `path` for command `split`: command split missing required key path")"},
      {std::nullopt, false,
       R"("invalid args `path` for command `split`: command split expected a value for key path but the IPC call used a bytes payload")"},
  };
  for (const auto& c : cases) {
    const Reply reply = sync_call("split", c.args);
    EXPECT_EQ(reply.ok, c.ok) << c.args.value_or("<bytes>");
    EXPECT_EQ(reply.json, c.json) << c.args.value_or("<bytes>");
  }
  // Only the first of the ten cases runs the body. A later argument's failure prevents the run
  // too, even when path was already decoded.
  EXPECT_EQ(runs, 1);
}

TEST_F(CommandTableTest, InjectedArgumentsNeedNoKeyAndNoJson) {
  // The handle comes from the table and not from the arguments, so the call works with no JSON at
  // all. Its window_label is that of the calling window, although the fixture's handle was built
  // without one.
  table_.add("window_of", Kind::sync, [](const runtime::AppHandle& app) { return app.window_label; }, AppHandleArg{});
  table_.add("nothing", Kind::sync, [] { return true; });
  EXPECT_EQ(sync_call("window_of", std::nullopt).json, R"("main")");
  EXPECT_EQ(sync_call("nothing", std::nullopt).json, "true");
  std::optional<Reply> got;
  // Invoked directly because sync_call has no window parameter and would leave the label at
  // "main".
  table_.invoke(call("window_of", "{}", "loginScreen"), [&](Reply r) { got = r; });
  EXPECT_EQ(got->json, R"("loginScreen")");
}

TEST_F(CommandTableTest, ChannelTexts) {
  table_.add("progress", Kind::sync, [](const runtime::Channel& channel) { channel.send("10"); }, ChannelArg{});
  // The part after the prefix must be a decimal number, so "4a" and an empty id are refused. A
  // string of the wrong form gets a message of its own, while a wrong type or a missing key gets
  // the usual "invalid args" text.
  struct Case {
    std::string args;
    std::string json;
  } cases[] = {
      {R"({"channel":"__CHANNEL__:42"})", "null"},
      {R"({"channel":"__CHANNEL__:4a"})",
       R"("invalid channel value `__CHANNEL__:4a`, expected a string in the `__CHANNEL__:ID` format")"},
      {R"({"channel":"__CHANNEL__:"})",
       R"("invalid channel value `__CHANNEL__:`, expected a string in the `__CHANNEL__:ID` format")"},
      {R"({"channel":"42"})", R"("invalid channel value `42`, expected a string in the `__CHANNEL__:ID` format")"},
      {R"({"channel":42})",
       R"("invalid args `channel` for command `progress`: invalid type: integer `42`, expected a string")"},
      {R"({})",
       R"("invalid args `channel` for command `progress`: command progress missing required key channel")"},
  };
  for (const auto& c : cases) EXPECT_EQ(sync_call("progress", c.args).json, c.json) << c.args;
  // One entry for six calls: the five refused ones never reached the body. Reading without the
  // mutex is fine here because the synchronous sends have all returned.
  EXPECT_EQ(sink_->messages, std::vector<std::string>{"42:10"});
}

TEST_F(CommandTableTest, RepliesCarryTheBodysOutcome) {
  // The error text becomes a JSON string: quotes and the line break are escaped, the Chinese
  // characters stay as they are.
  table_.add("fails", Kind::sync, []() -> Result<int> { return make_error("读取失败 \"x\"\n"); });
  table_.add("none", Kind::sync, []() -> Result<void> { return {}; });
  // JsonText goes out unchanged. Parsing and writing it again could put "a" before "b", which the
  // exact comparison below would catch.
  table_.add("raw", Kind::sync, [] { return runtime::JsonText{R"({"b":1,"a":1.0})"}; });
  // The largest 64-bit unsigned value, which would come out wrong if it passed through a double or
  // a signed integer.
  table_.add("big", Kind::sync, [] { return std::uint64_t{18446744073709551615u}; });
  table_.add("throws", Kind::sync, []() -> int { throw std::runtime_error("boom"); });
  // fail() takes text that is already JSON, so the reply is the bare null and not the string
  // "null".
  table_.add("null_failure", Kind::sync, [](runtime::Responder r) { r.fail("null"); });
  EXPECT_EQ(sync_call("fails", "{}").json, R"("读取失败 \"x\"\n")");
  EXPECT_FALSE(sync_call("fails", "{}").ok);
  EXPECT_EQ(sync_call("none", "{}").json, "null");
  EXPECT_EQ(sync_call("raw", "{}").json, R"({"b":1,"a":1.0})");
  EXPECT_EQ(sync_call("big", "{}").json, "18446744073709551615");
  const Reply thrown = sync_call("throws", "{}");
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.json, R"("boom")");
  EXPECT_EQ(sync_call("null_failure", "{}").json, "null");
  // The table stays ready after every failure.
  EXPECT_EQ(sync_call("none", "{}").json, "null");
}

TEST_F(CommandTableTest, AsynchronousCallsReturnAtOnceAndReplyInCompletionOrder) {
  // If an assertion ends the test early, destroying this promise makes the shared future ready, so
  // the blocked body ends and the fixture can stop its pools.
  std::promise<void> release_slow;
  auto slow_may_end = release_slow.get_future().share();
  table_.add("wait", Kind::async,
             [slow_may_end](std::uint32_t id) {
               // Call 1 holds one of the two workers until the release, so call 2 must finish
               // first on the other one.
               if (id == 1) slow_may_end.wait();
               return id;
             },
             arg<std::uint32_t>("id"));
  ASSERT_TRUE(table_.invoke(call("wait", R"({"id":1})"), replies_.to(1)));
  ASSERT_TRUE(table_.invoke(call("wait", R"({"id":2})"), replies_.to(2)));
  EXPECT_EQ(replies_.wait(2).json, "2");
  // Certain and not a matter of timing, since body 1 cannot return before set_value() below.
  EXPECT_FALSE(replies_.has(1));
  release_slow.set_value();
  EXPECT_EQ(replies_.wait(1).json, "1");
  EXPECT_EQ(replies_.order(), (std::vector<int>{2, 1}));
}

TEST_F(CommandTableTest, AsynchronousArgumentFailuresComeFromTheTask) {
  table_.add("needs", Kind::async, [](const std::string&) {}, arg<std::string>("path"));
  // Here invoke returns true although the key is missing: it only says that the name was found.
  // The failure arrives later, through the reply.
  ASSERT_TRUE(table_.invoke(call("needs", "{}"), replies_.to(1)));
  EXPECT_EQ(replies_.wait(1).json,
            R"("invalid args `path` for command `needs`: command needs missing required key path")");
}

TEST_F(CommandTableTest, DeferredRepliesHoldNoWorker) {
  runtime::FlagWaiters interrupted;
  // The body hands its responder to the waiters and returns, which frees the worker. The call
  // stays unanswered until set() replies "true" to everyone waiting.
  table_.add("get_flag", Kind::async, [&](runtime::Responder r) { interrupted.wait(std::move(r), "true"); });
  table_.add("ping", Kind::async, [] { return 1; });
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(table_.invoke(call("get_flag"), replies_.to(i)));
  // Two workers, a hundred waiting calls: other calls are still served.
  ASSERT_TRUE(table_.invoke(call("ping"), replies_.to(1000)));
  EXPECT_EQ(replies_.wait(1000).json, "1");
  EXPECT_FALSE(replies_.has(0));
  interrupted.set();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(replies_.wait(i).json, "true");
}

TEST_F(CommandTableTest, ArgumentTextThatIsNotJsonFailsEveryKeyedArgument) {
  table_.add("one", Kind::sync, [](const std::string&) {}, arg<std::string>("path"));
  const Reply reply = sync_call("one", "{\"path\":");
  EXPECT_FALSE(reply.ok);
  // Only the start of the text is compared, because the rest is the parser's own description of
  // the cut-off input. rfind with position 0 gives 0 exactly when the text begins with the prefix.
  EXPECT_EQ(reply.json.rfind(R"("invalid args `path` for command `one`: )", 0), 0u) << reply.json;
}

TEST_F(CommandTableTest, AfterStopCallsAreAcceptedAndNotAnswered) {
  table_.add("x", Kind::sync, [] {});
  // Stops the table alone while the runtime goes on. A known name still gives true, which sets
  // this case apart from an unknown name, but the callback is not called.
  table_.stop();
  bool replied = false;
  EXPECT_TRUE(table_.invoke(call("x"), [&](Reply) { replied = true; }));
  EXPECT_FALSE(replied);
}


// The program's own rows: folder walks wait for the blocking pool, never for a command worker, so
// that cancel_copy and the other quick commands answer while every walk is still to come.
class FileWorkRowsTest : public handler::file::ScratchFolder {};

TEST_F(FileWorkRowsTest, QuickCommandsAnswerWhileFolderWalksWaitForTheFilePool) {
  put("IMG_1.JPG", "a");
  put("IMG_2.jpg", "bb");
  put("sub/IMG_3.JPG", "ccc");
  Replies replies;  // outlives the pools, which answer into it until they stop
  // One command worker: a walk taken by it would come before the calls made after it.
  auto runtime = std::make_shared<runtime::TaskRuntime>(runtime::RuntimeSizes{.task_workers = 1, .blocking_workers = 1});
  CommandTable table(runtime, runtime::AppHandle{.events = std::make_shared<RecordingSink>(), .runtime = runtime});
  add_commands(table);
  // The blocking pool's one thread stays busy with other file work until the quick calls have answered.
  struct Release {
    std::promise<void> promise;
    bool done = false;
    void now() {
      // Runs once by the explicit call and again in the destructor. A second set_value() on one
      // promise would throw, so the flag lets only the first through.
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Release() { now(); }  // also when an assertion ends the test early, so the pools can stop
  } release_file_pool;
  // Posted before the walks, so it takes the pool's only thread and they have to queue behind it.
  runtime->post_blocking([busy = release_file_pool.promise.get_future().share()] { busy.wait(); });

  // Yields the path as a quoted and escaped JSON string, which is why the argument texts below add
  // no quotes around it.
  const std::string root = failure_json(root_.string());
  constexpr int kWalks = 16;
  // Even numbers are size calls and odd ones counts, 0 to 15 in all, clear of the quick calls' 100
  // and 101.
  for (int i = 0; i < kWalks; i += 2) {
    ASSERT_TRUE(table.invoke(Call{"get_folder_size", R"({"path":)" + root + "}", "main"}, replies.to(i)));
    ASSERT_TRUE(table.invoke(Call{"count_files_in_directory", R"({"dir":)" + root + R"(,"fileType":".JPG"})", "main"},
                             replies.to(i + 1)));
  }
  ASSERT_TRUE(table.invoke(Call{"cancel_copy", "{}", "main"}, replies.to(100)));
  ASSERT_TRUE(table.invoke(Call{"get_interrupt_flight", "{}", "main"}, replies.to(101)));
  EXPECT_EQ(replies.wait(100).json, "[]");
  EXPECT_EQ(replies.wait(101).json, "[]");
  // The order holds just these two entries, so no walk had answered while the file pool was held.
  EXPECT_EQ(replies.order(), (std::vector<int>{100, 101}));

  release_file_pool.now();
  for (int i = 0; i < kWalks; i += 2) {
    // The size is 1 + 2 + 3 bytes, subfolder included. The count for ".JPG" is 2 of the 3 files; a
    // recursive walk that also took IMG_2.jpg would give 3.
    EXPECT_EQ(replies.wait(i).json, "6");
    EXPECT_EQ(replies.wait(i + 1).json, "2");
  }
  // This runtime is local to the test, so no fixture destructor stops it.
  runtime->stop();
}

}  // namespace
}  // namespace norva::dispatch
