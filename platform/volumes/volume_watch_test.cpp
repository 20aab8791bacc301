/*
 * Runs a watch over real folders and checks the order and names of its reports, then checks the
 * list comparison alone with made-up volumes. Reports come in on the watching thread, while the
 * test thread blocks in the recorder until enough have been collected.
 */
#include "platform/volumes/volume_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/volumes/folder_volumes.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::platform {
namespace {

namespace fs = std::filesystem;

// Records "+display" for an arrival and "-display" for a removal.
class Recorder {
 public:
  // The callbacks hold a pointer to this recorder, so it must outlive the watch that uses them.
  VolumeEvents events() {
    return {[this](const Volume& v) { add("+" + v.display_name); }, [this](const Volume& v) { add("-" + v.display_name); }};
  }
  // `count` is the total since the start, not the number of new reports. After five seconds it
  // returns whatever has come, so a missing report fails the test instead of hanging it.
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return seen_.size() >= count; });
    return seen_;
  }

 private:
  void add(std::string text) {
    const std::lock_guard lock(mutex_);
    seen_.push_back(std::move(text));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> seen_;
};

TEST(VolumeWatch, PresentVolumesArriveThenChangesFollow) {
  testing::ScratchFolder root("norva-volume-watch");
  fs::create_directory(root.path() / "GPS");
  fs::create_directory(root.path() / "Back");
  fs::create_directory(root.path() / ".staging");
  Recorder recorder;
  {
    // The inner scope ends the watch, and joins its thread, before the recorder goes away.
    VolumeWatch watch(make_folder_volumes(root.path()), recorder.events());
    // The folder ".staging" is present as well but must not be reported.
    EXPECT_EQ(recorder.wait_for(2), (std::vector<std::string>{"+Back (v1:)", "+GPS (v2:)"}));
    fs::create_directory(root.path() / ".staging" / "下视");
    // The rename makes the folder appear below the root in one step.
    fs::rename(root.path() / ".staging" / "下视", root.path() / "下视");
    EXPECT_EQ(recorder.wait_for(3).back(), "+下视 (v3:)");
    fs::rename(root.path() / "GPS", root.path() / ".staging" / "GPS");
    // The removal still carries "v2", the name given on arrival, although the folder is no longer
    // there to be listed.
    EXPECT_EQ(recorder.wait_for(4).back(), "-GPS (v2:)");
    fs::remove(root.path() / "Back");
    EXPECT_EQ(recorder.wait_for(5).back(), "-Back (v1:)");
  }
  // After the watch has ended nothing more is reported.
  fs::create_directory(root.path() / "Left");
  // Longer than one wait step of 100 ms, so a thread still running would have had time to report
  // "Left".
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(recorder.wait_for(5).size(), 5u);
}

// "/b/" changes its identity from 2 to 3, so it counts both as removed and as arrived.
TEST(DiffVolumes, SameMountPointWithAnotherIdentityIsANewVolume) {
  const std::vector<Volume> before = {{.mount_point = "/a/", .identity = 1}, {.mount_point = "/b/", .identity = 2}};
  const std::vector<Volume> after = {{.mount_point = "/b/", .identity = 3}, {.mount_point = "/c/", .identity = 4}};
  const auto changes = diff_volumes(before, after);
  ASSERT_EQ(changes.removed.size(), 2u);
  EXPECT_EQ(changes.removed[0].mount_point, "/a/");
  EXPECT_EQ(changes.removed[1].identity, 2u);
  ASSERT_EQ(changes.arrived.size(), 2u);
  EXPECT_EQ(changes.arrived[0].identity, 3u);
  EXPECT_EQ(changes.arrived[1].mount_point, "/c/");
}

}  // namespace
}  // namespace norva::platform
