/*
 * Checks the file and folder copies against real files in a scratch folder. One test runs a table
 * of good and bad sources through a single counter, the other walks a small tree with links, a
 * stop and a missing source. Both compare the full listing of the target folder, so a leftover
 * temporary or a followed link shows up as an extra name.
 */
#include "handler/copy_file/copy_one_file.h"

#include <gtest/gtest.h>

#include "handler/file/test_folder.h"

namespace norva::handler::copy_file {
namespace {

namespace fs = std::filesystem;
using CopyOneFileTest = file::ScratchFolder;

// Paths are relative to the folder and sorted, since the iteration order is unspecified. Links to
// folders are listed but not entered.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CopyOneFileTest, CopiesWholeOrLeavesTheTargetAsItWas) {
  const auto source = put("src/P1.JPG", std::string(300000, 'j'));
  put("dst/old.JPG", "old");
  const auto folder = root_ / "dst";
  // Starts above zero to show that the copy adds to the counter and does not set it: 5 becomes
  // 300005, then 600005, and the failing cases leave it there.
  ByteCounter copied{5};
  struct Case {
    fs::path source;
    std::string target;
    bool ok;
    std::uint64_t counted;
    std::string content;
  };
  const Case cases[] = {
      {source, "new.JPG", true, 300000, std::string(300000, 'j')},
      {source, "old.JPG", true, 300000, std::string(300000, 'j')},  // replaced
      {root_ / "src/gone.JPG", "gone.JPG", false, 0, ""},             // a missing source is never success
      {root_ / "src", "dir.JPG", false, 0, ""},                       // nor is a folder
  };
  for (const auto& c : cases) {
    const std::uint64_t before = copied;
    const auto done = copy_one_file(c.source, folder / c.target, copied);
    EXPECT_EQ(done.ok(), c.ok) << c.target;
    EXPECT_EQ(copied - before, c.counted) << c.target;
    if (c.ok) EXPECT_EQ(read(folder / c.target), c.content);
    else EXPECT_FALSE(fs::exists(folder / c.target)) << c.target;
  }
  // The parent folder of a target must already exist; the copy does not create it.
  EXPECT_FALSE(copy_one_file(source, root_ / "missing/x.JPG", copied).ok());
  // No temporary is left beside the targets, whatever happened.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"new.JPG", "old.JPG"}));
}

TEST_F(CopyOneFileTest, FolderTreeIsCopiedWithoutFollowingLinks) {
  put("src/a.txt", "a");
  put("src/b/b.txt", "bb");
  put("src/b/c/c.txt", "ccc");
  fs::create_directories(root_ / "src/empty");
  fs::create_directory_symlink(root_ / "src", root_ / "src/b/loop");  // would recurse forever
  fs::create_symlink(root_ / "src/a.txt", root_ / "src/link.txt");
  fs::create_directories(root_ / "dst");
  ByteCounter copied{0};
  copy_dir_recursive(root_ / "src", root_ / "dst", copied, [] { return false; });
  EXPECT_EQ(names_in(root_ / "dst"),
            (std::vector<std::string>{"a.txt", "b", "b/b.txt", "b/c", "b/c/c.txt", "empty"}));
  // One, two and three bytes from the three regular files; the link to a.txt would have added
  // another.
  EXPECT_EQ(copied, 6u);
  EXPECT_EQ(read(root_ / "dst/b/c/c.txt"), "ccc");

  // Stopped before the walk: the folders are made, no file is copied.
  fs::create_directories(root_ / "stopped");
  ByteCounter none{0};
  copy_dir_recursive(root_ / "src", root_ / "stopped", none, [] { return true; });
  EXPECT_EQ(names_in(root_ / "stopped"), (std::vector<std::string>{"b", "b/c", "empty"}));
  EXPECT_EQ(none, 0u);

  // A missing source folder is logged and changes nothing.
  copy_dir_recursive(root_ / "nowhere", root_ / "stopped", none, [] { return false; });
  // The counter is still 0 although this call's stop answers false, so here it is the missing
  // source that kept files from being copied.
  EXPECT_EQ(none, 0u);
}

}  // namespace
}  // namespace norva::handler::copy_file
