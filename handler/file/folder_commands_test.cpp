/*
 * Runs the folder commands on real files in a scratch folder. Before each test a tree is laid out
 * with a file, a subfolder, a link to a file and a link to a folder outside the tree, so a removal
 * that followed a link would show in keep/precious.txt. The tests then compare the answers, with
 * exact error texts for paths of the wrong kind, and look at what is left on disk.
 */
#include "handler/file/folder_commands.h"

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

class FolderCommandsTest : public ScratchFolder {
 protected:
  void SetUp() override {
    // The base goes first, since the lines below write under root_.
    ScratchFolder::SetUp();
    put("keep/precious.txt", "keep me");
    put("tree/a.txt", "a");
    put("tree/sub/b.txt", "b");
    fs::create_directory_symlink(root_ / "keep", root_ / "tree" / "sub" / "to_keep");
    fs::create_symlink(root_ / "keep" / "precious.txt", root_ / "tree" / "file_link");
  }
};

TEST_F(FolderCommandsTest, RemovalsNeverFollowLinks) {
  ASSERT_TRUE(delete_dir((root_ / "tree").string()).ok());
  EXPECT_FALSE(fs::exists(root_ / "tree"));
  EXPECT_EQ(read(root_ / "keep" / "precious.txt"), "keep me");

  fs::create_directory_symlink(root_ / "keep", root_ / "dir_link");
  ASSERT_TRUE(remove_file_dir((root_ / "dir_link").string()).ok());
  // is_symlink looks at the link itself, where exists would follow it.
  EXPECT_FALSE(fs::is_symlink(root_ / "dir_link"));
  EXPECT_EQ(read(root_ / "keep" / "precious.txt"), "keep me");
}

TEST_F(FolderCommandsTest, WrongKindsAreAnsweredAndKept) {
  EXPECT_TRUE(remove_file_dir((root_ / "missing").string()).ok());
  EXPECT_EQ(remove_file_dir((root_ / "keep" / "precious.txt").string()).error(), "Not a directory (os error 20)");
  EXPECT_EQ(delete_dir((root_ / "keep" / "precious.txt").string()).error(), "Not a directory (os error 20)");
  EXPECT_EQ(delete_file((root_ / "keep").string()).error(), "Is a directory (os error 21)");
  EXPECT_EQ(delete_file((root_ / "missing").string()).error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(fs::exists(root_ / "keep" / "precious.txt"));
  ASSERT_TRUE(delete_file((root_ / "tree" / "file_link").string()).ok());
  EXPECT_TRUE(fs::exists(root_ / "keep" / "precious.txt"));
}

TEST_F(FolderCommandsTest, CopiesReplaceAndNeedTheirFolder) {
  put("old.txt", "old and long");
  ASSERT_TRUE(copy_file_to_path((root_ / "tree" / "a.txt").string(), (root_ / "old.txt").string()).ok());
  EXPECT_EQ(read(root_ / "old.txt"), "a");
  // The parent folder of the destination is not created by a file copy, unlike in copy_dir_all.
  EXPECT_EQ(copy_file_to_path((root_ / "tree" / "a.txt").string(), (root_ / "no" / "x").string()).error(),
            "No such file or directory (os error 2)");
  // A failed copy leaves nothing at the destination.
  EXPECT_FALSE(copy_file_to_path((root_ / "missing").string(), (root_ / "x").string()).ok());
  EXPECT_FALSE(fs::exists(root_ / "x"));
}

TEST_F(FolderCommandsTest, FolderCopiesMergeAndRefuseToCopyIntoThemselves) {
  // A link to a folder fails the whole copy, so this one has to go before the merge can succeed.
  fs::remove(root_ / "tree" / "sub" / "to_keep");
  put("dest/a.txt", "replaced");
  put("dest/other.txt", "stays");
  ASSERT_TRUE(copy_dir_all((root_ / "tree").string(), (root_ / "dest").string()).ok());
  EXPECT_EQ(read(root_ / "dest" / "a.txt"), "a");
  EXPECT_EQ(read(root_ / "dest" / "sub" / "b.txt"), "b");
  EXPECT_EQ(read(root_ / "dest" / "other.txt"), "stays");
  EXPECT_EQ(read(root_ / "dest" / "file_link"), "keep me");
  EXPECT_FALSE(fs::is_symlink(root_ / "dest" / "file_link"));

  EXPECT_FALSE(copy_dir_all((root_ / "tree").string(), (root_ / "tree" / "sub" / "inner").string()).ok());
  EXPECT_FALSE(fs::exists(root_ / "tree" / "sub" / "inner"));
  // A missing source fails the copy, yet the destination folder has been created by then and
  // stays.
  EXPECT_FALSE(copy_dir_all((root_ / "missing").string(), (root_ / "made").string()).ok());
  EXPECT_TRUE(fs::is_directory(root_ / "made"));
}

}  // namespace
}  // namespace norva::handler::file
