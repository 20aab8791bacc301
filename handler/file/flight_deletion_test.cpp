/*
 * Runs deletions on a real scratch folder with a real task runtime and records the events they
 * emit. Most cases go through remove_flight and wait for its reply; the cancellation case drives
 * DeletionRun directly, so that it can set the flag at a chosen moment. A file under keep serves
 * as the target of links and must survive.
 */
#include "handler/file/flight_deletion.h"

#include <condition_variable>
#include <future>
#include <mutex>

#include <nlohmann/json.hpp>

#include "handler/file/deletion_cancel.h"
#include "handler/file/test_folder.h"
#include "tests/support/unprivileged_scope.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

// Events can be emitted from worker threads, so the list is filled under the mutex.
class RecordingSink : public EventSink {
 public:
  void emit(std::string_view event, std::string payload_json) override {
    const std::lock_guard lock(mutex_);
    events.emplace_back(std::string(event), nlohmann::json::parse(payload_json));
  }
  void send_channel(std::uint64_t, std::string) override {}
  std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::json>> events;
};

class FlightDeletionTest : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    app_.events = sink_;
    app_.runtime = std::make_shared<runtime::TaskRuntime>(runtime::RuntimeSizes{.task_workers = 2, .blocking_workers = 4});
    put("keep/precious.txt", "keep me");
  }
  void TearDown() override {
    // Stopped before the folder is cleaned up, so that no task still works in it.
    app_.runtime->stop();
    ScratchFolder::TearDown();
  }

  // The reply of remove_flight: ok and its JSON.
  std::pair<bool, std::string> remove(TabModuleType tab, const std::vector<std::string>& paths) {
    std::promise<std::pair<bool, std::string>> reply;
    remove_flight(tab, paths, app_, runtime::Responder([&](bool ok, std::string json) {
                    reply.set_value({ok, std::move(json)});
                  }));
    // Blocks until the run answers. The final event is posted before the reply, so the tests may
    // then read the events without the lock.
    return reply.get_future().get();
  }

  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
  runtime::AppHandle app_;
};

TEST_F(FlightDeletionTest, TreesGoLinkTargetsStayAndOneFinalEventCloses) {
  // The 50 files of 1000 bytes give the byte count something to grow by; whether a running event
  // appears depends on the time taken.
  for (int i = 0; i < 50; ++i) put("flight/Q/" + std::to_string(i) + ".JPG", std::string(1000, 'x'));
  put("single.JPG", "123");
  // Links to a folder and to a file inside the tree, and one given as a path of its own, must go
  // without touching what they point to.
  fs::create_directory_symlink(root_ / "keep", root_ / "flight" / "to_keep");
  fs::create_symlink(root_ / "keep" / "precious.txt", root_ / "flight" / "Q" / "file_link");
  fs::create_directory_symlink(root_ / "keep", root_ / "top_link");
  const auto [ok, json] = remove(TabModuleType::Local, {(root_ / "flight").string(), (root_ / "missing").string(),
                                                        (root_ / "single.JPG").string(), (root_ / "top_link").string()});
  EXPECT_TRUE(ok) << json;
  EXPECT_EQ(json, "null");
  EXPECT_FALSE(fs::exists(root_ / "flight"));
  EXPECT_FALSE(fs::exists(root_ / "single.JPG"));
  EXPECT_FALSE(fs::is_symlink(root_ / "top_link"));
  EXPECT_EQ(read(root_ / "keep" / "precious.txt"), "keep me");
  ASSERT_FALSE(sink_->events.empty());
  std::uint64_t last = 0;
  // Leaves out the last event, which has a different shape. The loop may run zero times when the
  // deletion took less than 100 ms.
  for (std::size_t i = 0; i + 1 < sink_->events.size(); ++i) {
    const auto& [name, payload] = sink_->events[i];
    EXPECT_EQ(name, "progress");
    EXPECT_EQ(payload["progress_state"], 0);
    EXPECT_GE(payload["copied_bytes"].get<std::uint64_t>(), last);
    last = payload["copied_bytes"].get<std::uint64_t>();
  }
  // The final event carries no byte count or timestamp, only the finished state 2 and the tab, 1
  // for Local.
  EXPECT_EQ(sink_->events.back().second,
            nlohmann::json::parse(R"({"progress_type":1,"copied_bytes":null,"total_bytes":null,"timestamp":null,)"
                                  R"("progress_state":2,"tab":1})"));
}

TEST_F(FlightDeletionTest, NothingToDeleteStillClosesWithTheTab) {
  const auto [ok, json] = remove(TabModuleType::Camera, {(root_ / "missing").string()});
  EXPECT_TRUE(ok);
  // No task was added, so close() alone brings the count from 1 to 0 and posts the one event.
  ASSERT_EQ(sink_->events.size(), 1u);
  EXPECT_EQ(sink_->events[0].second["progress_state"], 2);
  EXPECT_EQ(sink_->events[0].second["tab"], 0);
}

TEST_F(FlightDeletionTest, ACancelledCameraDeletionLeavesFilesAndAnswersTheFailure) {
  put("cam/a.JPG", "a");
  auto run = DeletionRun::start(TabModuleType::Camera, app_, runtime::Responder([](bool, std::string) {}));
  // Set after start(), which clears the flag.
  cancel_deletions();
  const auto removed = run->delete_path_and_report((root_ / "cam").string());
  EXPECT_FALSE(removed.ok());  // the folder is not empty
  EXPECT_TRUE(fs::exists(root_ / "cam" / "a.JPG"));
  // No work was added, so this ends the run, and the end clears the flag.
  run->close();
  EXPECT_FALSE(deletions_cancelled());

  // A local deletion does not consult the flag.
  cancel_deletions();
  auto local = DeletionRun::start(TabModuleType::Local, app_, runtime::Responder([](bool, std::string) {}));
  // Set again because the start just above cleared it; the deletion therefore runs with the flag
  // raised.
  cancel_deletions();
  EXPECT_TRUE(local->delete_path_and_report((root_ / "cam").string()).ok());
  EXPECT_FALSE(fs::exists(root_ / "cam"));
  local->close();
}

TEST_F(FlightDeletionTest, AFailedPathIsAnsweredAfterTheOthersEnded) {
  put("locked/inner/a.JPG", "a");
  put("free/b.JPG", "b");
  norva::testing::UnprivilegedScope::hand_over(root_);
  // Without write permission on the folder, a.JPG cannot be unlinked, so the locked path fails.
  fs::permissions(root_ / "locked" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
  // The user scope lasts only for the deletion. It is needed because root ignores permission bits,
  // and the deletion would then succeed.
  const auto [ok, json] = [&] {
    norva::testing::UnprivilegedScope user;
    EXPECT_TRUE(user.binds());
    return remove(TabModuleType::Local, {(root_ / "locked").string(), (root_ / "free").string()});
  }();
  // Write permission is given back so that the scratch folder can be removed.
  fs::permissions(root_ / "locked" / "inner", fs::perms::owner_all);
  EXPECT_FALSE(ok);
  EXPECT_NE(json.find("删除架次的文件发生错误，文件路径为："), std::string::npos) << json;
  // The failure of one path does not keep the other from being deleted.
  EXPECT_FALSE(fs::exists(root_ / "free"));
  EXPECT_EQ(sink_->events.back().second["progress_state"], 2);
}

}  // namespace
}  // namespace norva::handler::file
