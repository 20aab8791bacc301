/*
 * Runs the record builder against real folders under the temporary directory and a fixed volume
 * list. The fixture gives each of its tests an empty root and removes it afterwards; disk() lays
 * out one volume there and returns its path with the closing "/" that build_drive_record needs to
 * form the DCIM path. The remaining tests create no folders: they check the KiB conversion, the
 * mount point search and the choice of volumes by label.
 */
#include "handler/camera_disks/drive_record.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "config/codec/codec.h"
#include "platform/volumes/fixed_volumes.h"

namespace norva::handler::camera_disks {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kTiB = 1024ull * 1024 * 1024 * 1024;

class DriveRecord : public ::testing::Test {
 protected:
  DriveRecord() : root_(fs::temp_directory_path() / ("norva-drive-record-" + std::to_string(::getpid()))) {
    // An interrupted earlier run with the same process id may have left its folder behind, and
    // leftovers would show up in the listings.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~DriveRecord() override { fs::remove_all(root_); }

  // A disk folder with the given folders and files (relative paths); returns its drive text.
  std::string disk(const std::string& name, std::vector<std::string> folders, std::vector<std::string> files = {}) {
    const auto base = root_ / name;
    fs::create_directories(base);
    // Folders come first, as a file stream does not create missing parent folders.
    for (const auto& f : folders) fs::create_directories(base / f);
    for (const auto& f : files) std::ofstream(base / f) << "x";
    return base.string() + "/";
  }

  fs::path root_;
};

TEST_F(DriveRecord, ListingAndFlightFolders) {
  const auto drive = disk("GPS", {"DCIM/100NORVA", "DCIM/101NORVA", "DCIM/99", "DCIM/MISC", "dcim", "SYSTEM"},
                          {"DCIM/102NORVA", "12.txt"});
  // 103NORVA would count as a flight folder by its name, but as a link it must not appear.
  // 102NORVA is a plain file and must be left out too.
  fs::create_directory_symlink(root_ / "GPS" / "DCIM" / "100NORVA", root_ / "GPS" / "DCIM" / "103NORVA");
  fs::create_directory_symlink(root_ / "GPS" / "SYSTEM", root_ / "GPS" / "link");
  platform::FixedVolumes volumes({{.label = "GPS", .mount_point = drive, .total_bytes = kTiB, .available_bytes = 5 * kTiB}});

  const auto record = build_drive_record(volumes, drive, "GPS");
  auto folders = record.folders;
  // Directory listing order is not fixed, so the folders are sorted here; flight_folders is
  // compared as returned, because its order is part of the result.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"DCIM", "SYSTEM", "dcim"}));  // the link left out
  EXPECT_EQ(record.files, std::vector<std::string>{"12.txt"});
  EXPECT_EQ(record.flight_folders, (std::vector<std::string>{"99", "101NORVA", "100NORVA"}));
  EXPECT_EQ(record.flight_files, std::nullopt);
  // 1 TiB is 2^40 bytes, so 2^30 KiB; 5 TiB would be 5 * 2^30 KiB, too much for 32 bits, and is
  // held at the maximum.
  EXPECT_EQ(record.total, 1u << 30);
  EXPECT_EQ(record.free, 0xFFFFFFFFu);
  EXPECT_EQ(record.camera, 0u);
  EXPECT_EQ(record.drive, drive);
  EXPECT_EQ(record.name, "GPS");
}

TEST_F(DriveRecord, DcimPresentEmptyOrOnlyInSmallLetters) {
  platform::FixedVolumes volumes;
  struct Case {
    std::vector<std::string> folders;
    const char* flight_folders_json;
  } cases[] = {{{}, "null"}, {{"dcim/100NORVA"}, "null"}, {{"DCIM"}, "[]"}};
  // A new folder name for each case keeps one case's DCIM out of the next.
  int n = 0;
  for (const auto& c : cases) {
    const auto record = build_drive_record(volumes, disk("d" + std::to_string(n++), c.folders), "下视");
    EXPECT_EQ(codec::to_compact(record.flight_folders), c.flight_folders_json);
    EXPECT_EQ(record.camera, 3u);
    EXPECT_EQ(record.total, 0u);  // no volume listed for it
  }
}

TEST_F(DriveRecord, UnreadableRootGivesEmptyRecordAndJsonShape) {
  platform::FixedVolumes volumes;
  const auto record = build_drive_record(volumes, (root_ / "gone").string() + "/", "Back");
  // An unreadable root still gives the drive, name and view index; both flight fields must be null
  // here, not empty lists.
  EXPECT_EQ(codec::to_compact(record),
            R"({"camera":4,"folders":[],"files":[],"drive":")" + (root_ / "gone").string() +
                R"(/","name":"Back","total":0,"free":0,"flight_folders":null,"flight_files":null})");
}

TEST(KibSaturated, Table) {
  EXPECT_EQ(kib_saturated(0), 0u);
  EXPECT_EQ(kib_saturated(1023), 0u);
  EXPECT_EQ(kib_saturated(2047), 1u);
  EXPECT_EQ(kib_saturated(kTiB), 1u << 30);
  // This is exactly 2^32 - 1 KiB, the largest value that fits unclamped; 4 TiB on the next line is
  // the first that does not.
  EXPECT_EQ(kib_saturated(4 * kTiB - 1024), 0xFFFFFFFFu);
  EXPECT_EQ(kib_saturated(4 * kTiB), 0xFFFFFFFFu);
  EXPECT_EQ(kib_saturated(~0ull), 0xFFFFFFFFu);
}

TEST(GetDriveSpace, FirstMountPointContainingTheText) {
  platform::FixedVolumes volumes({{.mount_point = "/m/GPS/", .total_bytes = 10, .available_bytes = 4},
                                  {.mount_point = "/m/GPS2/", .total_bytes = 20, .available_bytes = 8}});
  EXPECT_EQ(get_drive_space(volumes, "/m/GPS2/").total_bytes, 20u);
  EXPECT_EQ(get_drive_space(volumes, "").available_bytes, 4u);  // empty text: the first volume
  EXPECT_EQ(get_drive_space(volumes, "/x/").total_bytes, 0u);
}

TEST(CollectCameraDisks, OnlyCameraLabelsInListOrder) {
  const std::vector<platform::Volume> listed = {
      {.label = "STICK", .mount_point = "/nowhere/a/"},
      {.label = "1前视", .mount_point = "/nowhere/b/", .total_bytes = 2048},
      {.label = "GPS", .mount_point = "/nowhere/c/"},
  };
  const auto disks = collect_camera_disks(listed);
  // Stops the test on a wrong count, as the lines below index the list.
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0].name, "前视");
  EXPECT_EQ(disks[0].camera, 1u);
  EXPECT_EQ(disks[0].total, 2u);  // the listed volume's own size
  EXPECT_EQ(disks[1].drive, "/nowhere/c/");
  EXPECT_FALSE(to_camera_disk(listed[0]));
}

}  // namespace
}  // namespace norva::handler::camera_disks
