/*
 * Checks how archives are unpacked and how target folders are named, using real archives written
 * with libzip into a scratch folder. The fixture creates that folder afresh for each test and
 * removes it afterwards. A typical test builds an archive, extracts it beside itself, then
 * compares the listing of the resulting tree with the expected set, so that an unexpected file
 * fails the test as surely as a missing one.
 */
#include "handler/zip/unzip_beside.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <set>
#include <sstream>

namespace norva::handler::zip {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;      // stored as given (bytes above 0x7F that are no UTF-8 stay unflagged)
  std::string content;   // a name ending in "/" is a folder entry
  bool link = false;     // made on Unix with the link mode
};

class UnzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders;
    // clearing first drops what an aborted run with the same id left.
    root_ = fs::temp_directory_path() / ("norva_unzip_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "in");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string make_archive(const std::string& file, const std::vector<Entry>& entries) {
    const std::string path = (root_ / "in" / file).string();
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(archive, nullptr);
    for (const auto& entry : entries) {
      zip_int64_t index;
      if (!entry.name.empty() && entry.name.back() == '/') {
        index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_GUESS);
      } else {
        // The last argument 0 leaves the buffer with the caller. libzip reads it no earlier than
        // zip_close, so `entries` has to stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
      }
      EXPECT_GE(index, 0) << entry.name;
      if (entry.link) {
        // Unix keeps the file mode in the upper 16 bits of the external attributes; 0120777 is a
        // symbolic link with all permissions, and the entry's content is the link's destination.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         (0120777u) << 16);
      }
    }
    EXPECT_EQ(zip_close(archive), 0);
    return path;
  }

  // Every path below `folder`, relative, folders ending in "/".
  static std::set<std::string> tree(const fs::path& folder) {
    std::set<std::string> found;
    // A folder that was not created gives the empty set, where the iterator would throw.
    if (!fs::exists(folder)) return found;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      std::string rel = fs::relative(item.path(), folder).string();
      if (item.is_directory()) rel += "/";
      found.insert(rel);
    }
    return found;
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(UnzipTest, WritesOnlySafeNamesAndCreatesMissingFolders) {
  // The second name is 中文/文件.txt in GBK bytes, which are not valid UTF-8, so the extraction has to
  // convert it. "a/../../climb.txt" starts harmlessly and climbs out only later, while
  // "./dot/b.txt" stays inside and is kept.
  const std::string archive = make_archive(
      "pack.zip", {{"docs/a.txt", "A"},
                   {"\xD6\xD0\xCE\xC4/\xCE\xC4\xBC\xFE.txt", "GBK"},
                   {"../escape.txt", "x"},
                   {"a/../../climb.txt", "x"},
                   {"/abs.txt", "x"},
                   {"link", "/etc/passwd", true},
                   {"empty/", ""},
                   {"./dot/b.txt", "B"}});
  ASSERT_TRUE(unzip_beside(archive, {}).ok());
  EXPECT_EQ(tree(root_ / "in" / "pack"),
            (std::set<std::string>{"docs/", "docs/a.txt", "中文/", "中文/文件.txt", "empty/", "dot/", "dot/b.txt"}));
  EXPECT_EQ(read(root_ / "in" / "pack" / "中文" / "文件.txt"), "GBK");
  // Listing the parent as well catches escapes: "../escape.txt" joined to the target would land in
  // "in", next to pack.zip.
  EXPECT_EQ(tree(root_ / "in"), (std::set<std::string>{"pack.zip", "pack/", "pack/docs/", "pack/docs/a.txt",
                                                        "pack/中文/", "pack/中文/文件.txt", "pack/empty/",
                                                        "pack/dot/", "pack/dot/b.txt"}));
}

TEST_F(UnzipTest, ALinkAlreadyInTheTargetIsNeverFollowed) {
  fs::create_directories(root_ / "outside");
  fs::create_directories(root_ / "in" / "pack");
  // Two kinds of link lie in wait: a folder link on the way to docs/a.txt and a file link where
  // top.txt goes. The file link dangles, so writing through it would create victim.txt in
  // "outside".
  fs::create_directory_symlink(root_ / "outside", root_ / "in" / "pack" / "docs");
  fs::create_symlink(root_ / "outside" / "victim.txt", root_ / "in" / "pack" / "top.txt");
  const std::string archive = make_archive("pack.zip", {{"top.txt", "new"}, {"docs/a.txt", "A"}});
  const auto result = unzip_beside(archive, {});
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  // top.txt comes first in the archive, so it is written before docs/a.txt fails the run; the link
  // is replaced by a regular file.
  EXPECT_EQ(read(root_ / "in" / "pack" / "top.txt"), "new");
  EXPECT_FALSE(fs::is_symlink(root_ / "in" / "pack" / "top.txt"));
}

TEST_F(UnzipTest, LimitsAreCountedWhileStreaming) {
  const std::string big(1 << 20, '\0');
  const std::string archive = make_archive("bomb.zip", {{"small.txt", "ok"}, {"zeros.bin", big}});
  // small.txt takes 2 of the 1000 bytes, so the limit is crossed inside zeros.bin, whose content
  // is 1 MiB.
  const auto refused = unzip_beside(archive, {.max_bytes = 1000, .max_entries = 10});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the archive unpacks to more than the limit of 1000 bytes");
  // The entry cut short leaves nothing behind, not even its temporary file.
  EXPECT_EQ(tree(root_ / "in" / "bomb"), (std::set<std::string>{"small.txt"}));

  // The byte limit of 1 GiB is out of reach here, which leaves the entry count as the cause of the
  // refusal.
  const auto too_many = unzip_beside(archive, {.max_bytes = 1 << 30, .max_entries = 1});
  ASSERT_FALSE(too_many.ok());
  EXPECT_EQ(too_many.error(), "the archive holds 2 entries, more than the limit of 1");
}

TEST_F(UnzipTest, FailuresAndEmptyArchives) {
  // libzip writes no file for an archive without entries: an end record alone is one.
  const std::string empty = (root_ / "in" / "empty.zip").string();
  // An end record is 22 bytes: the 4-byte signature and 18 zero bytes. The explicit lengths are
  // needed because a zero byte would end a plain literal.
  std::ofstream(empty, std::ios::binary) << std::string("PK\x05\x06", 4) << std::string(18, '\0');
  EXPECT_TRUE(unzip_beside(empty, {}).ok());
  EXPECT_FALSE(fs::exists(root_ / "in" / "empty"));

  std::ofstream(root_ / "in" / "text.zip") << "not an archive";
  const auto not_zip = unzip_beside((root_ / "in" / "text.zip").string(), {});
  ASSERT_FALSE(not_zip.ok());
  EXPECT_EQ(not_zip.error(), "Not a zip archive");

  for (const std::string path : {"", "/", "a/..", "a/."}) {
    EXPECT_FALSE(target_folder_of(path).ok()) << path;
  }
  // Just the last extension is removed, so ".tar" stays in the folder name.
  EXPECT_EQ(target_folder_of("/fw/x.tar.zip").value(), fs::path("/fw/x.tar"));
  EXPECT_EQ(target_folder_of("cam_v2.zip").value(), fs::path("cam_v2"));
}

}  // namespace
}  // namespace norva::handler::zip
