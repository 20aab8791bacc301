#include "platform/files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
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
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const auto file = dir_ / "a.json";
  ASSERT_TRUE(replace_file(file, "old").ok());
  ::chmod(dir_.c_str(), 0555);
  const auto result = replace_file(file, "new");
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

TEST(TemporaryFileName, Recognised) {
  EXPECT_TRUE(is_temporary_file_name("/x/812.json.77-0.norva-tmp"));
  EXPECT_FALSE(is_temporary_file_name("/x/812.json"));
  EXPECT_FALSE(is_temporary_file_name("norva-tmp"));
}

}  // namespace
}  // namespace norva::platform
