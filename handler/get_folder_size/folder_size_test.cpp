/*
 * Checks the folder sums on a small real tree in the temp folder, rebuilt for each test: links
 * must add nothing, and a folder that cannot be listed must fail the walk.
 */
#include "handler/get_folder_size/folder_size.h"
#include "tests/support/unprivileged_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace norva::handler::get_folder_size {
namespace {

namespace fs = std::filesystem;

class FolderSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree.
    root_ = fs::temp_directory_path() / ("norva_folder_size_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "tree" / "sub");
    fs::create_directories(root_ / "big");
    put(root_ / "tree" / "a", 1);
    put(root_ / "tree" / "b", 2);
    put(root_ / "tree" / "sub" / "c", 3);
    put(root_ / "big" / "huge", 5000);
  }
  void TearDown() override { fs::remove_all(root_); }
  static void put(const fs::path& file, std::size_t bytes) { std::ofstream(file) << std::string(bytes, 'x'); }
  fs::path root_;
};

// The tree holds 1 + 2 + 3 = 6 bytes. Following either link to "big" would add 5000, and following
// "cycle" would lead back into the tree.
TEST_F(FolderSizeTest, SumsFilesAndLeavesLinksOut) {
  fs::create_directory_symlink(root_ / "big", root_ / "tree" / "to_big");
  fs::create_symlink(root_ / "big" / "huge", root_ / "tree" / "to_huge");
  fs::create_directory_symlink(root_ / "tree", root_ / "tree" / "sub" / "cycle");
  struct Case {
    fs::path path;
    std::uint64_t size;
  } cases[] = {
      {root_ / "tree", 6}, {root_ / "tree" / "sub", 3}, {root_ / "missing", 0}, {root_ / "tree" / "a", 0},
  };
  // A path to a file gives 0 although the file has one byte, because it cannot be listed as a
  // folder.
  for (const auto& c : cases) EXPECT_EQ(folder_size(c.path.string()), c.size) << c.path;
  EXPECT_FALSE(folder_size_walk((root_ / "missing").string()).ok());
}

TEST_F(FolderSizeTest, AnUnreadableSubFolderFailsTheWholeWalk) {
  norva::testing::UnprivilegedScope::hand_over(root_);
  fs::permissions(root_ / "tree" / "sub", fs::perms::none);
  {
    norva::testing::UnprivilegedScope user;
    ASSERT_TRUE(user.binds());
    // The readable files "a" and "b" hold 3 bytes, yet the answer is 0 and not 3.
    EXPECT_EQ(folder_size((root_ / "tree").string()), 0u);
  }
  // Access is given back so that TearDown can list and delete the folder.
  fs::permissions(root_ / "tree" / "sub", fs::perms::owner_all);
}

}  // namespace
}  // namespace norva::handler::get_folder_size
