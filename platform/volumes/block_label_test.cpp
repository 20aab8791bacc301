// Labels read from real file system images made by mkfs (dosfstools, exfatprogs).
#include "platform/volumes/block_label.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/volumes/volume_test_support.h"

namespace norva::platform {
namespace {

// True only for exit status 0. The command reaches the shell as it stands, so paths in it must
// need no quoting.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(BlockLabel, ReadFromFileSystemImages) {
  testing::ScratchFolder folder("norva-block-label");
  const auto vfat = (folder.path() / "gps.img").string();
  const auto exfat = (folder.path() / "down.img").string();
  const auto bare = (folder.path() / "bare.img").string();
  // Three images of 8 MiB reading as zeros; two get a file system below, the third stays blank.
  ASSERT_TRUE(run("truncate -s 8M " + vfat + " " + exfat + " " + bare));
  ASSERT_TRUE(run("mkfs.vfat -n GPS " + vfat));
  ASSERT_TRUE(run("mkfs.exfat -L 下视 " + exfat));
  EXPECT_EQ(read_block_label(vfat), "GPS");
  EXPECT_EQ(read_block_label(exfat), "下视");
  EXPECT_EQ(read_block_label(bare), std::nullopt);  // no file system
  // No probe can be made for a missing file, whereas the blank image is probed and yields no
  // label.
  EXPECT_EQ(read_block_label(folder.path() / "missing.img"), std::nullopt);
}

}  // namespace
}  // namespace norva::platform
