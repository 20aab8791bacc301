/*
 * Builds small system disks in a scratch folder and checks the combined record that
 * read_camera_system_files returns. The configuration table is filled for each test, since a
 * model's row decides which option folder is read and how many substitute lenses appear. The cases
 * run from a complete disk, through one with nothing readable, to the choice between option files
 * and substitutes.
 */
#include "handler/camera_files/camera_system_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "config/codec/codec.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_files/camera_test_files.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::handler::camera_files {
namespace {

namespace fs = std::filesystem;

class SystemDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // One five-lens model that stores apart and one single-lens model that stores united; the T913
    // PRO used below has no row.
    camera_configs::camera_configs().replace({
        testing::example_row(CameraModel::NORVAR836PRO, CameraMode::Five, StorageType::Apart),
        testing::example_row(CameraModel::NORVA5810, CameraMode::One, StorageType::Unite),
    });
  }
  void TearDown() override { camera_configs::camera_configs().replace({}); }
  // Creates the parent folders first, so a case can name a nested path directly, and also restores
  // the disk folder after it was removed.
  void write(const std::string& relative, const std::string& text) {
    const auto path = disk_.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The slash is required, as the reader appends "SYSTEM/..." and the option folder's name
  // straight to this text.
  std::string disk() const { return disk_.path().string() + "/"; }
  platform::testing::ScratchFolder disk_{"norva-system-disk"};
};

// Two option files for a five-lens model give two lenses: files that read well are taken as they
// are and not filled up to the model's count.
TEST_F(SystemDisk, EveryFileRead) {
  write("SYSTEM/User.info",
        "<UserInformation><SN>S1</SN><Model>M</Model><Company>C</Company><User>U</User><Phone>P</Phone>"
        "<ActivationTime>T</ActivationTime><Insurance>3</Insurance></UserInformation>");
  write("SYSTEM/norva.info", "V2.0\nSN:S1\nModel:NORVA R836 PRO\n");
  write("SYSTEM/norva.xml", "<EquipmentInfo><SystemVersion><Sys>1.0</Sys></SystemVersion></EquipmentInfo>");
  write("cameraInfo/1.opt", testing::optical_xml("q", 1));
  write("cameraInfo/2.opt", testing::optical_xml("h", 2));
  const auto info = read_camera_system_files(disk());
  ASSERT_TRUE(info.user_info);
  EXPECT_EQ(info.user_info->insurance, 3u);
  ASSERT_TRUE(info.norva_info);
  EXPECT_EQ(info.norva_info->firmware, "V2.0");
  // This number comes from the model's configuration row, not from the file.
  EXPECT_EQ(info.norva_info->life_cycle, 500000u);
  ASSERT_TRUE(info.firmware_info);
  EXPECT_EQ(info.firmware_info->system_version->sys, "1.0");
  EXPECT_EQ(info.opts.size(), 2u);
  EXPECT_EQ(info.norva_info->opts, info.opts);
  EXPECT_FALSE(info.downloadopt);
  EXPECT_FALSE(info.norva_info->usb_disk);
}

// Each case ends without an information record, so no lens step runs: opts is empty and
// downloadopt false. In the last case the byte C3 opens a two-byte sequence, but 28 is no
// continuation byte.
TEST_F(SystemDisk, NothingReadable) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"no SYSTEM", [] {}},
      {"SYSTEM is a file", [this] { write("SYSTEM", "x"); }},
      {"norva.info not UTF-8", [this] { write("SYSTEM/norva.info", "V\nSN:\xC3\x28\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all deletes the disk folder itself, so it has to be made again before the case writes
    // into it.
    fs::remove_all(disk_.path());
    fs::create_directories(disk_.path());
    c.make();
    const auto info = read_camera_system_files(disk());
    // Comparing the whole JSON text also fixes the difference between the user record, present
    // with blank fields, and the firmware record, which is null.
    EXPECT_EQ(codec::to_compact(info),
              R"({"user_info":{"SN":"","Model":"","Company":"","User":"","Phone":"","ActivationTime":"","Insurance":0},)"
              R"("norva_info":null,"firmware_info":null,"drives":[],"opts":[],"downloadopt":false})");
  }
}

// A united camera with files only in "cameraInfo" gets 1 substitute. One broken file beside a good
// one gives 5 substitutes, not 1 lens. An unknown model gets none, yet the flag is still true.
TEST_F(SystemDisk, OptionFolderFallbacks) {
  struct Case {
    const char* name;
    std::string model;
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t lenses;
    bool substitutes;
  } cases[] = {
      {"unite reads app", "NORVA 5810", {{"app/x.opt", testing::optical_xml("x", 3)}}, 1, false},
      {"unite ignores cameraInfo", "NORVA 5810", {{"cameraInfo/x.opt", testing::optical_xml("x", 3)}}, 1, true},
      {"apart with a broken file", "NORVA R836 PRO",
       {{"cameraInfo/a.opt", testing::optical_xml("q", 1)}, {"cameraInfo/b.opt", "<x>"}}, 5, true},
      {"no configuration row: cameraInfo", "NORVA T913 PRO", {{"cameraInfo/a.opt", testing::optical_xml("q", 1)}}, 1,
       false},
      {"unknown model without options", "UNKNOWN", {}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(disk_.path());
    write("SYSTEM/norva.info", "V\nModel:" + c.model + "\nFocal:8.8");
    for (const auto& [path, text] : c.files) write(path, text);
    const auto info = read_camera_system_files(disk());
    EXPECT_EQ(info.opts.size(), c.lenses);
    EXPECT_EQ(info.downloadopt, c.substitutes);
    ASSERT_TRUE(info.norva_info);
    // The lenses are held twice, in the result and in its information record, and both must agree.
    EXPECT_EQ(info.norva_info->opts.size(), c.lenses);
  }
}

}  // namespace
}  // namespace norva::handler::camera_files
