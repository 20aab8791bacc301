/*
 * Checks on a real folder that a replacement is all or nothing: new content on success, the old
 * content after a failure. The fixture gives its tests a scratch folder, and several count its
 * entries to catch a temporary that was not renamed or removed. Failures are provoked by folder
 * permissions, a missing folder and a fill callback that gives up midway.
 */
#include "platform/files/replace_file.h"

#include "tests/support/unprivileged_scope.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

namespace norva::platform {
namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("norva_replace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // A test may leave the folder read-only, so write access comes back first; without it an
  // ordinary user could not delete the files inside.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ReplaceFile, ReplacesAndLeavesNoTemporary) {
  const auto file = dir_ / "a.json";
  ASSERT_TRUE(replace_file(file, "old").ok());
  ASSERT_TRUE(replace_file(file, "new content").ok());
  EXPECT_EQ(read(file), "new content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ReplaceFile, AFailureKeepsTheOldFile) {
  const auto file = dir_ / "a.json";
  ASSERT_TRUE(replace_file(file, "old").ok());
  norva::testing::UnprivilegedScope::hand_over(dir_);
  ::chmod(dir_.c_str(), 0555);
  // The folder's mode 0555 makes creating the temporary fail with EACCES, 13, before the old file
  // is touched. Root would pass that check, hence the unprivileged scope, which ends with the
  // lambda.
  const auto result = [&] {
    norva::testing::UnprivilegedScope user;
    EXPECT_TRUE(user.binds());
    return replace_file(file, "new");
  }();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("(os error 13)"), std::string::npos) << result.error();
  EXPECT_EQ(read(file), "old");
}

TEST_F(ReplaceFile, MissingFolderFailsWithTheSystemText) {
  const auto result = replace_file(dir_ / "none" / "a.json", "x");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
}

TEST_F(ReplaceFile, ALongFileNameStillGetsATemporaryBesideIt) {
  // The name is 255 bytes long, the usual limit for one name. create_temporary keeps its first 180
  // and appends process id, count and ending, so the temporary fits too.
  const auto file = dir_ / (std::string(250, 'n') + ".json");
  ASSERT_TRUE(replace_file(file, "data").ok());
  EXPECT_EQ(read(file), "data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ReplaceFile, AFailedFillKeepsTheOldFileAndReportsItsError) {
  const auto file = dir_ / "a.json";
  ASSERT_TRUE(replace_file(file, "old").ok());
  for (const Flush flush : {Flush::to_disk, Flush::none}) {
    const auto result = replace_file_with(
        file,
        [](int fd) {
          write_all(fd, "half");
          // Set after write_all, since replace_file_with reads errno as soon as fill answers
          // false; the failure then skips the rename and removes the temporary.
          errno = ENOSPC;
          return false;
        },
        flush);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "No space left on device (os error 28)");
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  }
}

// A rewritten file keeps the mode and owner of the one it replaces; a new one is made as an
// in-place write would make it (0666 less the umask, or the mode asked for).
TEST_F(ReplaceFile, KeepsTheReplacedFilesModeAndOwner) {
  // A fixed umask makes the expected modes certain: 0666 less 022 is 0644, while 0755 loses
  // nothing.
  const mode_t mask = ::umask(022);
  struct Case {
    const char* what;
    std::optional<mode_t> before;  // none: no file yet
    mode_t new_file_mode;
    mode_t after;
  } cases[] = {
      {"private file", 0600, 0666, 0600},
      {"executable", 0755, 0666, 0755},
      {"read-only for the group", 0640, 0666, 0640},
      {"new file", std::nullopt, 0666, 0644},
      {"new copy of an executable", std::nullopt, 0755, 0755},
  };
  for (const Case& c : cases) {
    const auto file = dir_ / "f";
    std::filesystem::remove(file);
    if (c.before) {
      // The mode is set afterwards because this first write creates the file as 0644; the second
      // write then has to take the mode from the file on disk, not from new_file_mode.
      ASSERT_TRUE(replace_file(file, "old").ok());
      ASSERT_EQ(::chmod(file.c_str(), *c.before), 0);
      // Root can show the owner kept as well.
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
      }
    }
    ASSERT_TRUE(replace_file_with(file, [](int fd) { return write_all(fd, "new"); }, Flush::to_disk, c.new_file_mode).ok())
        << c.what;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.after) << c.what;
    if (c.before && ::geteuid() == 0) {
      EXPECT_EQ(info.st_uid, 4242u) << c.what;
      EXPECT_EQ(info.st_gid, 4343u) << c.what;
    }
    EXPECT_EQ(read(file), "new") << c.what;
  }
  ::umask(mask);
}

TEST(TemporaryFileName, Recognised) {
  EXPECT_TRUE(is_temporary_file_name("/x/812.json.77-0.norva-tmp"));
  EXPECT_FALSE(is_temporary_file_name("/x/812.json"));
  // Nine characters against an ending of ten: the size check answers before the start offset of
  // the comparison could wrap below zero.
  EXPECT_FALSE(is_temporary_file_name("norva-tmp"));
}

}  // namespace
}  // namespace norva::platform
