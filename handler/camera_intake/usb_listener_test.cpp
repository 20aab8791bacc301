/*
 * Runs the listener against a folder standing in for the machine's volumes: each subfolder is a
 * disk, so creating, renaming and removing folders plays arrivals and removals. Events for the
 * windows land in a recording sink, and the tests compare its lists and the shared CameraState
 * with what they expect. Each test builds its own UsbListener after SetUp has filled the context.
 * The listener is a local of the test, so its threads have ended before the fixture members they
 * use go away.
 */
#include "handler/camera_intake/usb_listener.h"

#include <gtest/gtest.h>

#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_intake/camera_test_context.h"
#include "platform/volumes/folder_volumes.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::handler::camera_intake {
namespace {

namespace fs = std::filesystem;

class Listener : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraConfig config;
    config.model = CameraModel::NORVAR836PRO;
    config.camera_type = CameraMode::Five;
    config.storage_type = StorageType::Apart;
    camera_configs::camera_configs().replace({config});
    fs::create_directories(volumes_ / ".staging");
    context_.app.events = sink_;
    context_.volumes = platform::make_folder_volumes(volumes_);
    context_.state = &state_;
    context_.timings = testing::quick_timings();
  }
  void TearDown() override { camera_configs::camera_configs().replace({}); }

  // The camera's six disks are made aside and moved in at once.
  void plug_camera() {
    // The disks are prepared under the same root as the volumes, so each move is a plain rename
    // and a disk appears with its contents complete; the GPS disk never shows up without its
    // information file.
    const auto staging = volumes_ / ".staging";
    testing::make_disk(staging, "GPS", {{"SYSTEM/norva.info", "V1\nModel:NORVA R836 PRO\n"}});
    for (const char* name : {"1前视", "Right", "下视", "Back", "Left"}) testing::make_disk(staging, name);
    for (const char* name : {"GPS", "1前视", "Right", "下视", "Back", "Left"}) fs::rename(staging / name, volumes_ / name);
  }
  void pull_camera() {
    for (const char* name : {"GPS", "1前视", "Right", "下视", "Back", "Left"}) fs::remove_all(volumes_ / name);
  }

  platform::testing::ScratchFolder root_{"norva-usb-listener"};
  fs::path volumes_ = root_.path() / "volumes";
  std::shared_ptr<testing::RecordingSink> sink_ = std::make_shared<testing::RecordingSink>();
  camera_state::CameraState state_;
  CameraContext context_;
};

TEST_F(Listener, CameraFoundForgottenAndFoundAgain) {
  UsbListener listener(context_);
  plug_camera();
  EXPECT_EQ(sink_->wait_for("handleDrives", 6).size(), 6u);
  EXPECT_EQ(sink_->wait_for("handleUsb", 1), std::vector<std::string>{"true"});
  // Asks for five events although one is expected: the wait runs its full 300 ms, which gives a
  // second intake time to show itself.
  EXPECT_EQ(sink_->wait_for("handleGPSInfo", 5, milliseconds(300)).size(), 1u);  // one intake
  // The label of the arrival that started the intake is recorded.
  for (int i = 0; i < 100 && state_.last_disk_name.empty(); ++i) std::this_thread::sleep_for(milliseconds(10));
  {
    const std::lock_guard lock(state_.last_disk_name_mutex);
    EXPECT_EQ(state_.last_disk_name, "GPS");
  }

  pull_camera();
  EXPECT_EQ(sink_->wait_for("handleUsb", 3), (std::vector<std::string>{"true", "false", "false"}));
  // clear_usb_state sends handleUsb false before its 150 ms pause and drops the record after it,
  // so the event alone does not prove the record is gone. The loop gives up after about a second.
  for (int i = 0; i < 100 && state_.info; ++i) std::this_thread::sleep_for(milliseconds(10));
  EXPECT_FALSE(state_.attached);
  EXPECT_TRUE(state_.copy_state);  // a camera disk left
  {
    const std::shared_lock lock(state_.info_mutex);
    EXPECT_FALSE(state_.info);
  }

  plug_camera();
  // The sink keeps earlier events, so twelve means six from each plugging.
  EXPECT_EQ(sink_->wait_for("handleDrives", 12).size(), 12u);
}

TEST_F(Listener, AStickPulledWhileACameraIsAttachedClearsNothing) {
  testing::make_disk(volumes_, "STICK");
  UsbListener listener(context_);
  plug_camera();
  ASSERT_EQ(sink_->wait_for("handleDrives", 6).size(), 6u);
  fs::remove_all(volumes_ / "STICK");
  std::this_thread::sleep_for(milliseconds(400));  // debounce and several removal checks
  // Asks for two events without waiting: a false sent during the sleep would be in the list by now
  // and break the comparison.
  EXPECT_EQ(sink_->wait_for("handleUsb", 2, milliseconds(0)), std::vector<std::string>{"true"});
  EXPECT_TRUE(state_.attached);
  EXPECT_FALSE(state_.copy_state);  // no camera disk left
}

TEST_F(Listener, NonCameraArrivalsStartNothing) {
  testing::make_disk(volumes_, "STICK");
  testing::make_disk(volumes_, "Back");  // a camera disk label, but no intake label
  UsbListener listener(context_);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_TRUE(sink_->events().empty());
}

}  // namespace
}  // namespace norva::handler::camera_intake
