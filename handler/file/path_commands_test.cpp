/*
 * Runs the path commands on real files below a scratch root and checks both the answers and the
 * disk. Tables of cases cover which paths a write below temp accepts and what a count includes,
 * with links laid out so that entering one would change the result. The remaining tests cover
 * full-path writes, creation times, listing and existence.
 */
#include "handler/file/path_commands.h"

#include <chrono>

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

class PathCommandsTest : public ScratchFolder {};

TEST_F(PathCommandsTest, BinaryFilesBelowTempStayThere) {
  const fs::path data = root_ / "data";
  struct Case {
    std::string path;
    std::optional<fs::path> written;  // none: refused
  } cases[] = {
      {"a.bin", data / "temp" / "a.bin"},
      {"a\\b.bin", data / "temp" / "a" / "b.bin"},
      {"x/./y\\z.bin", data / "temp" / "x" / "y" / "z.bin"},
      {"../escape.bin", std::nullopt},
      {"a\\..\\..\\escape.bin", std::nullopt},
      {"/abs.bin", std::nullopt},
      {"\\abs.bin", std::nullopt},
      {"", std::nullopt},
      {"./", std::nullopt},
  };
  for (const auto& c : cases) {
    // The bytes 0 and 255 show that the content is neither cut at a NUL nor treated as text.
    const auto result = write_bin_file({0, 255}, c.path, false, data);
    if (c.written) {
      ASSERT_TRUE(result.ok()) << c.path << ": " << result.error();
      EXPECT_EQ(*result, c.written->string());
      // The length is given because the literal would otherwise end at its first byte.
      EXPECT_EQ(read(*c.written), std::string("\0\xFF", 2));
    } else {
      ASSERT_FALSE(result.ok()) << c.path;
      // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
      // reason open.
      EXPECT_EQ(result.error().rfind("asset not found: 写入bin文件失败:path:" + c.path + ",报错信息", 0), 0u);
    }
  }
  // Followed from data/temp, both climbing paths would end at data/escape.bin; the root is checked
  // as well.
  EXPECT_FALSE(fs::exists(root_ / "escape.bin"));
  EXPECT_FALSE(fs::exists(data / "escape.bin"));
}

TEST_F(PathCommandsTest, BinaryFilesByFullPathCreateTheirFolders) {
  const fs::path target = root_ / "p" / "q" / "f.bin";
  EXPECT_EQ(write_bin_file({}, target.string(), true, root_).value(), target.string());
  EXPECT_EQ(fs::file_size(target), 0u);
  put("blocker", "file");
  // The parent exists but is a plain file, so creating folders is skipped and the answer carries
  // the write failure's text, not the folder one.
  const auto blocked = write_bin_file({1}, (root_ / "blocker" / "f.bin").string(), true, root_);
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().rfind("asset not found: 写入bin文件失败:path:", 0), 0u) << blocked.error();
}

TEST_F(PathCommandsTest, CreationTimeIsTheFileSystemsBirthTime) {
  const auto before = std::chrono::system_clock::now();
  const auto file = put("born", "x");
  const auto created = get_file_metadata(file.string());
  // Not every file system keeps a creation time, so the test is skipped there rather than failed.
  if (!created.ok() && created.error() == "Operation not supported (os error 95)") {
    GTEST_SKIP() << "this file system records no creation time";
  }
  ASSERT_TRUE(created.ok()) << created.error();
  const auto ms = [](auto t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  // The second of slack is for file systems that stamp files from a coarser clock than the one
  // read before the write.
  EXPECT_GE(static_cast<long long>(*created) + 1000, ms(before));
  EXPECT_LE(static_cast<long long>(*created), ms(std::chrono::system_clock::now()));
  EXPECT_EQ(get_file_metadata((root_ / "missing").string()).error(), "No such file or directory (os error 2)");
}

TEST_F(PathCommandsTest, CountsByNameSubstringWithoutEnteringLinks) {
  put("f/x.JPG", "");
  put("f/x.JPG.tmp", "");
  put("f/x.jpg", "");
  put("f/sub/y.JPG", "");
  put("other/z.JPG", "");
  // Entering to_other would add z.JPG to the count, and entering cycle would lead back into f
  // without end.
  fs::create_directory_symlink(root_ / "other", root_ / "f" / "to_other");
  fs::create_directory_symlink(root_ / "f", root_ / "f" / "sub" / "cycle");
  fs::create_symlink(root_ / "other" / "z.JPG", root_ / "f" / "link.JPG");
  struct Case {
    fs::path dir;
    std::string filter;
    std::uint32_t count;
  } cases[] = {
      {root_ / "f", ".JPG", 4},  // x.JPG, x.JPG.tmp, sub/y.JPG and the link to a file
      {root_ / "f", "", 5},
      {root_ / "f" / "x.jpg", ".JPG", 1},
      {root_ / "missing", ".JPG", 0},
  };
  // The empty filter matches every name, giving 5: the three files in f, sub/y.JPG and link.JPG.
  // The two links to folders match by name but are not regular files. The third case counts x.jpg
  // although the filter differs in case, because a file given directly is not filtered.
  for (const auto& c : cases) EXPECT_EQ(count_files_in_directory(c.dir.string(), c.filter), c.count) << c.dir;
}

TEST_F(PathCommandsTest, ListingNamesAndExistence) {
  put("d/one", "");
  fs::create_directories(root_ / "d" / "two");
  auto names = read_file_directory((root_ / "d").string()).value();
  // Sorted first, as the listing order is up to the file system.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(read_file_directory((root_ / "d" / "one").string()).ok());
  EXPECT_TRUE(file_is_exist((root_ / "d").string()));
  EXPECT_FALSE(file_is_exist(""));
  // Existence follows links, so a link whose target is missing counts as absent.
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  EXPECT_FALSE(file_is_exist((root_ / "dangling").string()));
  EXPECT_TRUE(create_folder((root_ / "a" / "b" / "c").string()).ok());
  // Creating a folder that is already there succeeds.
  EXPECT_TRUE(create_folder((root_ / "a").string()).ok());
  EXPECT_FALSE(create_folder((root_ / "d" / "one" / "x").string()).ok());
}

}  // namespace
}  // namespace norva::handler::file
