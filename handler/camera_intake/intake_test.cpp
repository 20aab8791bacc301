/*
 * Runs the real intake against folders that stand for camera disks and a sink that records the
 * events. The fixture fills the camera table, points the context at a scratch root and shortens
 * the waits. Each intake test then lays out folders, calls handle_drives on its own thread and
 * checks events and state after it returns. Two of them change disks or state from a second thread
 * while the intake waits.
 */
#include "handler/camera_intake/intake.h"

#include <gtest/gtest.h>

#include <thread>

#include "config/codec/codec.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_intake/camera_test_context.h"
#include "platform/volumes/folder_volumes.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::handler::camera_intake {
namespace {

namespace fs = std::filesystem;

CameraConfig row(CameraModel model, CameraMode lenses, StorageType storage) {
  CameraConfig config;
  config.model = model;
  config.camera_type = lenses;
  config.storage_type = storage;
  return config;
}

TEST(RequiredDiskCount, Table) {
  struct Case {
    CameraMode lenses;
    StorageType storage;
    std::size_t count;
  } cases[] = {{CameraMode::Five, StorageType::Unite, 1}, {CameraMode::Five, StorageType::Apart, 6},
               {CameraMode::Three, StorageType::Unite, 6}, {CameraMode::Three, StorageType::Apart, 6},
               {CameraMode::One, StorageType::Unite, 1},   {CameraMode::One, StorageType::Apart, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(required_disk_count(row(CameraModel::NORVAR836PRO, c.lenses, c.storage)), c.count);
  }
}

class Intake : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model line of a disk's norva.info is matched against these rows: the first asks for 5 *
    // 1 + 1 = 6 disks, the second for 5 * 0 + 1 = 1.
    camera_configs::camera_configs().replace({
        row(CameraModel::NORVAR836PRO, CameraMode::Five, StorageType::Apart),
        row(CameraModel::NORVA5810, CameraMode::Five, StorageType::Unite),
    });
    context_.app.events = sink_;
    context_.volumes = platform::make_folder_volumes(root_.path());
    context_.state = &state_;
    context_.timings = testing::quick_timings();
  }
  // The table outlives the fixture, so its rows are taken out again for later tests.
  void TearDown() override { camera_configs::camera_configs().replace({}); }

  void gps_disk(const std::string& model = "NORVA R836 PRO") {
    testing::make_disk(root_.path(), "GPS", {{"SYSTEM/norva.info", "V1\nSN:S\nModel:" + model + "\n"}, {"3.txt", "x"}});
  }
  void lens_disks(std::vector<std::string> names) {
    for (const auto& name : names) testing::make_disk(root_.path(), name, {{"DCIM/100NORVA/a.JPG", "x"}});
  }
  std::vector<std::string> drive_names() {
    std::vector<std::string> names;
    // A count of 0 is reached at once, so this returns what has come so far without waiting.
    for (const auto& payload : sink_->wait_for("handleDrives", 0, milliseconds(0))) {
      names.push_back(codec::read_text<codec::Json>(payload)->at("name").get<std::string>());
    }
    return names;
  }
  std::vector<std::string> event_names() {
    std::vector<std::string> names;
    for (const auto& e : sink_->events()) names.push_back(e.name);
    return names;
  }

  platform::testing::ScratchFolder root_{"norva-intake"};
  std::shared_ptr<testing::RecordingSink> sink_ = std::make_shared<testing::RecordingSink>();
  camera_state::CameraState state_;
  CameraContext context_;
  // None of these tests asks it to stop, so each return comes from the intake's own conditions.
  std::stop_source stop_;
};

TEST_F(Intake, FiveLensCameraAnnouncedDiskByDisk) {
  gps_disk();
  // 1前视 is announced as 前视 but sorts by its folder name, so the digit puts it before Back.
  lens_disks({"1前视", "Right", "下视", "Back", "Left"});
  handle_drives(context_, stop_.get_token());
  EXPECT_EQ(event_names(), (std::vector<std::string>{"handleUsb", "handleGPSInfo", "handleDrives", "handleDrives",
                                                     "handleDrives", "handleDrives", "handleDrives", "handleDrives"}));
  EXPECT_EQ(sink_->events()[0].payload, "true");
  // In volume list order: byte order of the folder names.
  EXPECT_EQ(drive_names(), (std::vector<std::string>{"前视", "Back", "GPS", "Left", "Right", "下视"}));
  EXPECT_TRUE(state_.attached);
  ASSERT_TRUE(state_.info);
  ASSERT_TRUE(state_.info->usb_disk);
  EXPECT_EQ(state_.info->usb_disk->size(), 6u);
  EXPECT_EQ(state_.info->camera_config->model, CameraModel::NORVAR836PRO);
}

TEST_F(Intake, WaitsForTheLastDisk) {
  gps_disk();
  lens_disks({"1前视", "Right", "下视", "Back"});
  // Four lens disks and GPS make 5 of 6, so the passes stay incomplete until this thread adds the
  // last one.
  std::jthread late([this] {
    std::this_thread::sleep_for(milliseconds(150));
    lens_disks({"Left"});
  });
  handle_drives(context_, stop_.get_token());
  EXPECT_EQ(drive_names().size(), 6u);
}

TEST_F(Intake, WaitEndsWithoutCameraInformation) {
  // A GPS label is enough for a system disk even without a SYSTEM folder; with no norva.info in
  // it, no information is stored.
  testing::make_disk(root_.path(), "GPS");
  lens_disks({"Back"});
  handle_drives(context_, stop_.get_token());  // returns: nothing to count the disks by
  EXPECT_EQ(event_names(), (std::vector<std::string>{"handleUsb", "handleGPSInfo"}));
  EXPECT_NE(sink_->events()[1].payload.find("\"norva_info\":null"), std::string::npos);
  EXPECT_TRUE(state_.attached);  // nothing reset
  EXPECT_FALSE(state_.info);
}

TEST_F(Intake, WaitEndsOnceTheCameraIsForgotten) {
  gps_disk();
  lens_disks({"Back"});
  std::jthread cleanup([this] {
    // This event is sent just before the disk wait begins, so the state is cleared while the
    // intake waits for the missing disks.
    sink_->wait_for("handleGPSInfo", 1);
    std::this_thread::sleep_for(milliseconds(50));
    camera_state::clear_usb_state(context_.app, state_);
  });
  handle_drives(context_, stop_.get_token());
  // Joined before the checks, since the intake can return while the clearing is still under way.
  cleanup.join();
  EXPECT_TRUE(drive_names().empty());
  EXPECT_FALSE(state_.attached);
}

TEST_F(Intake, NoSystemDiskGivesUpAfterTheScanLimit) {
  lens_disks({"Back"});
  testing::make_disk(root_.path(), "下视");  // a down view without SYSTEM
  handle_drives(context_, stop_.get_token());
  EXPECT_TRUE(sink_->events().empty());
  EXPECT_FALSE(state_.attached);
}

TEST_F(Intake, DownViewWithSystemIsTheSystemDiskOfASingleDiskCamera) {
  // NORVA 5810 is the row that needs a single disk, so the down view alone completes the set.
  testing::make_disk(root_.path(), "下视", {{"SYSTEM/norva.info", "V\nModel:NORVA 5810\n"}, {"DCIM/NORVA01/a.JPG", "x"}});
  handle_drives(context_, stop_.get_token());
  EXPECT_EQ(drive_names(), std::vector<std::string>{"下视"});
}

TEST_F(Intake, AnEarlierRecordIsKept) {
  Norvainfo earlier;
  earlier.model = "earlier";
  earlier.camera_config = row(CameraModel::NORVA5810, CameraMode::One, StorageType::Unite);  // one disk is enough
  state_.info = earlier;
  gps_disk();
  // The disk names the six-disk model, but the kept record needs 0 + 1 = 1, so GPS alone completes
  // the set.
  handle_drives(context_, stop_.get_token());
  EXPECT_EQ(state_.info->model, "earlier");
  EXPECT_EQ(drive_names(), std::vector<std::string>{"GPS"});
}

}  // namespace
}  // namespace norva::handler::camera_intake
