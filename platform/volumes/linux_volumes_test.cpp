// The real mount table, with tmpfs mounts below a scratch folder. Mounting needs root; where it is
// refused the tests are skipped.
#include "platform/volumes/linux_volumes.h"

#include <sys/mount.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/volumes/volume_test_support.h"

namespace norva::platform {
namespace {

namespace fs = std::filesystem;

class TmpfsMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    outside_ = root_.path() / "outside";
    fs::create_directories(root_.path() / "under");
    fs::create_directories(outside_);
    if (!mount("GPS") ) GTEST_SKIP() << "mount refused here";
  }
  void TearDown() override {
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  bool mount(const std::string& name, const char* options = "size=1m") {
    return mount_at(root_.path() / "under" / name, options);
  }
  bool mount_at(const fs::path& point, const char* options) {
    fs::create_directories(point);
    if (::mount("tmpfs", point.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_.push_back(point);
    return true;
  }
  fs::path under() const { return root_.path() / "under"; }

  testing::ScratchFolder root_{"norva-linux-volumes"};
  fs::path outside_;
  std::vector<fs::path> mounted_;
};

TEST_F(TmpfsMounts, MountsBelowTheFolderAreVolumes) {
  ASSERT_TRUE(mount("下视", "size=2m"));
  ASSERT_TRUE(mount_at(outside_ / "Back", "size=1m"));
  auto source = make_linux_volumes({.mounts_under = under()});
  const auto volumes = source->list();
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].label, "GPS");
  EXPECT_EQ(volumes[0].mount_point, (under() / "GPS").string() + "/");
  EXPECT_EQ(volumes[0].total_bytes, 1024u * 1024u);
  EXPECT_EQ(volumes[0].display_name, "GPS (m" + std::to_string(volumes[0].identity) + ":)");
  EXPECT_EQ(volumes[1].label, "下视");
  EXPECT_EQ(volumes[1].total_bytes, 2u * 1024u * 1024u);
  // A tmpfs is no removable block device: the real source without the folder sees none of them.
  for (const auto& volume : make_linux_volumes()->list()) EXPECT_NE(volume.label, "GPS");
}

TEST_F(TmpfsMounts, ChangesAreSignalledAndEjectUnmounts) {
  auto source = make_linux_volumes({.mounts_under = under()});
  ASSERT_EQ(source->list().size(), 1u);
  (void)source->wait_for_change(0);
  ASSERT_TRUE(mount("Back"));
  EXPECT_TRUE(source->wait_for_change(2000));
  const auto volumes = source->list();
  ASSERT_EQ(volumes.size(), 2u);

  EXPECT_FALSE(source->eject(outside_.string() + "/").ok());
  ASSERT_TRUE(source->eject(volumes[1].mount_point).ok()) << source->eject(volumes[1].mount_point).error();
  ASSERT_EQ(source->list().size(), 1u);
  EXPECT_EQ(source->list()[0].label, "GPS");
}

// A mount id is reused once its mount is gone: what was learnt of the old mount must not stick to
// the new one (the real table shows this when another program unmounts and something mounts next).
TEST(LinuxVolumesTable, AReusedMountIdIsLearntAnew) {
  testing::ScratchFolder root{"norva-mountinfo"};
  const fs::path table = root.path() / "mountinfo";
  const fs::path under = root.path() / "under";
  const auto write_table = [&](const std::string& line) {
    std::ofstream(table, std::ios::trunc) << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" << line << "\n";
  };
  write_table("100 1 0:50 / " + (root.path() / "outside" / "A").string() + " rw - tmpfs tmpfs rw");
  auto source = make_linux_volumes({.mounts_under = under, .mountinfo = table});
  EXPECT_TRUE(source->list().empty());

  write_table("100 1 0:51 / " + (under / "Back").string() + " rw - tmpfs tmpfs rw");
  const auto volumes = source->list();
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].label, "Back");
  EXPECT_EQ(volumes[0].mount_point, (under / "Back").string() + "/");
}

}  // namespace
}  // namespace norva::platform
