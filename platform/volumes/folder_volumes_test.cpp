/*
 * Runs the folder source on scratch folders: what is listed and in which order, where an ejected
 * folder goes, and when waiting reports a change. The last test needs no folders and checks how
 * drive_id picks a mount point for a path.
 */
#include "platform/volumes/folder_volumes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/volumes/volume_test_support.h"

namespace norva::platform {
namespace {

namespace fs = std::filesystem;

TEST(FolderVolumes, ListsFoldersInByteOrder) {
  testing::ScratchFolder root("norva-folder-volumes");
  // Created out of order; the dot name here and the file and link below must not be listed.
  for (const char* name : {"下视", "GPS", "Back", ".hidden", "1前视"}) fs::create_directory(root.path() / name);
  std::ofstream(root.path() / "file") << "x";
  fs::create_directory_symlink(root.path() / "GPS", root.path() / "link");

  auto source = make_folder_volumes(root.path());
  const auto volumes = source->list();
  std::vector<std::string> labels;
  for (const auto& v : volumes) labels.push_back(v.label);
  // Digits sort before letters, and the UTF-8 bytes of Chinese text after both.
  EXPECT_EQ(labels, (std::vector<std::string>{"1前视", "Back", "GPS", "下视"}));
  EXPECT_EQ(volumes[2].mount_point, (root.path() / "GPS").string() + "/");
  EXPECT_GT(volumes[2].total_bytes, 0u);
  EXPECT_LE(volumes[2].available_bytes, volumes[2].total_bytes);
  // Numbers are given in order of first sight and kept for the run.
  EXPECT_EQ(volumes[0].display_name, "1前视 (v1:)");
  EXPECT_EQ(volumes[3].display_name, "下视 (v4:)");
  fs::remove(root.path() / "1前视");
  // Back is now first in the list but keeps the number 2 from the first listing.
  EXPECT_EQ(source->list()[0].display_name, "Back (v2:)");
}

TEST(FolderVolumes, EjectMovesTheFolderAside) {
  testing::ScratchFolder root("norva-folder-eject");
  fs::create_directory(root.path() / "GPS");
  auto source = make_folder_volumes(root.path());
  const auto drive = source->list().at(0).mount_point;

  EXPECT_FALSE(source->eject(root.path().string() + "/Other/").ok());
  ASSERT_TRUE(source->eject(drive).ok());
  EXPECT_TRUE(source->list().empty());
  EXPECT_TRUE(fs::is_directory(root.path() / ".ejected" / "GPS"));
  // The same name ejected again does not overwrite the first.
  fs::create_directory(root.path() / "GPS");
  // The mount point is made from the name, so the old drive id fits the new folder.
  ASSERT_TRUE(source->eject(drive).ok());
  EXPECT_TRUE(fs::is_directory(root.path() / ".ejected" / "GPS.1"));
}

TEST(FolderVolumes, ChangeIsSignalled) {
  testing::ScratchFolder root("norva-folder-change");
  auto source = make_folder_volumes(root.path());
  EXPECT_FALSE(source->wait_for_change(10));
  fs::create_directory(root.path() / "GPS");
  EXPECT_TRUE(source->wait_for_change(1000));
  // The wait before this took the event off the queue, so one creation is not reported twice.
  EXPECT_FALSE(source->wait_for_change(10));
}

TEST(DriveId, LongestMountPointHoldingThePath) {
  const std::vector<Volume> volumes = {{.mount_point = "/m/a/"}, {.mount_point = "/m/a/b/"}, {.mount_point = "/m/c/"}};
  EXPECT_EQ(drive_id(volumes, "/m/a/b/DCIM/x.JPG"), "/m/a/b/");
  // "/m/a/b/" does not hold "/m/a/bc": a match must end at a slash, so the shorter mount point
  // wins.
  EXPECT_EQ(drive_id(volumes, "/m/a/bc"), "/m/a/");
  // The mount point itself counts as held, even without its closing slash.
  EXPECT_EQ(drive_id(volumes, "/m/c"), "/m/c/");
  EXPECT_EQ(drive_id(volumes, "/m/cd"), "");
  EXPECT_EQ(drive_id({}, "/m/a"), "");
}

}  // namespace
}  // namespace norva::platform
