/*
 * Checks the disk commands against a fixed list of volumes and the process-wide camera state. The
 * drive tests cover the two sources of a size, the real file system for an existing folder and the
 * mount point text for anything else. The camera tests fill the shared state by hand, detach the
 * camera and look at what was ejected and what is left, and the last test counts on that state
 * being empty.
 */
#include "handler/camera_data/camera_disk_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "handler/camera_state/camera_state.h"
#include "platform/volumes/fixed_volumes.h"

namespace norva::handler::camera_data {
namespace {

platform::Volume volume(std::string mount, std::uint64_t total, std::uint64_t available) {
  platform::Volume v;
  v.mount_point = std::move(mount);
  v.total_bytes = total;
  v.available_bytes = available;
  return v;
}

TEST(DriveInfoTest, FirstMountPointHoldingTheTextInWholeGiB) {
  // The cases rest on none of these paths being a folder on the machine, since an existing folder
  // would be measured instead of looked up here.
  platform::FixedVolumes volumes({volume("/media/a/", 64000000000, std::uint64_t{3} << 30), volume("/media/ab/", std::uint64_t{5} << 30, std::uint64_t{1} << 30),
                                  volume("/media/small/", (1u << 30) - 1, 5)});
  // 64000000000 bytes are about 59.6 GiB and count as 59, and one byte short of a GiB counts as 0.
  // "/media/ab" has no closing slash yet lies within the second mount point, and the empty path
  // lies within the first.
  struct Case {
    std::string path;
    std::uint32_t total;
    std::uint32_t free;
  } cases[] = {
      {"/media/a/", 59, 3},   {"/media/ab", 5, 1},  {"", 59, 3},          {"/media/a/DCIM/x.JPG", 0, 0},
      {"/media/small/", 0, 0}, {"ab/", 5, 1},        {"/media/none/", 0, 0},
  };
  for (const auto& c : cases) {
    const DriveInfo info = get_drive_info(c.path, volumes);
    EXPECT_EQ(info.total_size, c.total) << c.path;
    EXPECT_EQ(info.free_size, c.free) << c.path;
  }
}

TEST(DriveInfoTest, AnExistingFolderGetsItsFileSystemsSpace) {
  const auto folder = std::filesystem::temp_directory_path();
  const auto space = platform::volume_space(folder.string());
  const auto file = folder / ("norva-drive-info-" + std::to_string(::getpid()));
  // The file exists but is no directory, so the lookup goes to the list. Its path is longer than
  // the listed mount point and cannot be contained in it, hence 0 and 0.
  std::ofstream(file) << "x";
  // The listed volume would answer 7 and 7 to every path its mount point text contains.
  platform::FixedVolumes volumes({volume(folder.string() + "/", std::uint64_t{7} << 30, std::uint64_t{7} << 30)});
  struct Case {
    std::string path;
    std::uint64_t total;
    std::uint64_t free;
  } cases[] = {
      {folder.string(), space.total_bytes >> 30, space.available_bytes >> 30},
      {folder.string() + "/", space.total_bytes >> 30, space.available_bytes >> 30},
      // A file or a missing folder: the mount-point text rule.
      {file.string(), 0, 0},
      {(folder / "norva-no-such-folder").string(), 0, 0},
      {"", 7, 7},
  };
  for (const auto& c : cases) {
    const DriveInfo info = get_drive_info(c.path, volumes);
    EXPECT_EQ(info.total_size, c.total) << c.path;
    EXPECT_EQ(info.free_size, c.free) << c.path;
  }
  std::filesystem::remove(file);
}

TEST(RemoveUsbDeviceTest, EjectsEveryCameraDiskThenForgetsTheCamera) {
  // The test keeps its own pointer to the volumes given to the handle, so it can ask afterwards
  // what was ejected.
  auto volumes = std::make_shared<platform::FixedVolumes>(
      std::vector<platform::Volume>{volume("/media/Down/", 1, 1), volume("/media/GPS/", 1, 1)});
  runtime::AppHandle app;
  app.volumes = volumes;
  auto& state = camera_state::camera_state();
  {
    // The block ends this lock before remove_usb_device is called: that call locks the same mutex,
    // which a thread must not do while holding it.
    const std::unique_lock lock(state.info_mutex);
    Norvainfo info;
    info.model = "NORVA N612 PRO";
    Drives down;
    down.drive = "/media/Down/";
    Drives gps;
    gps.drive = "/media/GPS/";
    info.usb_disk = std::vector<Drives>{down, gps};
    state.info = info;
  }
  state.attached = true;
  EXPECT_TRUE(remove_usb_device(app));
  // The ids expected are the mount points themselves, in the order of usb_disk.
  EXPECT_EQ(volumes->ejected(), (std::vector<std::string>{"/media/Down/", "/media/GPS/"}));
  EXPECT_FALSE(state.attached);
  {
    const std::shared_lock lock(state.info_mutex);
    EXPECT_FALSE(state.info.has_value());
  }
  // Without a camera only the clean-up runs, and the answer is true all the same.
  EXPECT_TRUE(remove_usb_device(app));
  // Still the two from the first call, so nothing was ejected again.
  EXPECT_EQ(volumes->ejected().size(), 2u);
}

TEST(ReadOptsTest, WithoutACameraTheCallFailsWithNull) {
  // The starting values are the opposite of what is expected, so a reply that never came would
  // fail both checks.
  bool ok = true;
  std::string value;
  read_opts("/tmp", runtime::Responder([&](bool replied_ok, std::string json) {
              ok = replied_ok;
              value = std::move(json);
            }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "null");
  // This call needs no camera; the missing folder alone makes the list empty.
  EXPECT_TRUE(read_opts_by_path("/nonexistent/norva").empty());
}

}  // namespace
}  // namespace norva::handler::camera_data
