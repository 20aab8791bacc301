/*
 * Drives protect_token and unprotect_token against a real folder of this process and looks at both
 * the results and what is left on disk. A text goes through sealing and reading back, then the
 * text or the key file is spoilt and reading must give none. The later tests put a bad key in
 * place by hand, count the notices it causes, and check that the next protection installs a
 * working key where it can.
 */
#include "platform/token/token_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <fstream>
#include <string>
#include <vector>

namespace norva::platform {
namespace {

class TokenProtection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once apart. Tests of one process share the
    // path, so what an earlier one left is removed first.
    dir_ = std::filesystem::temp_directory_path() / ("norva_token_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(TokenProtection, RoundTripWithAPrivateKeyFile) {
  const std::string token = "eyJhbGciOi.plain-token_ü";
  const auto protected_text = protect_token(dir_, token);
  ASSERT_TRUE(protected_text.ok()) << protected_text.error();
  EXPECT_EQ(protected_text->find("plain-token"), std::string::npos);
  EXPECT_EQ(unprotect_token(dir_, *protected_text), token);
  struct stat info {};
  ASSERT_EQ(::stat(token_key_path(dir_).c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  // A fresh nonce each time; the key file is reused.
  const auto again = protect_token(dir_, token);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(*again, *protected_text);
  EXPECT_EQ(unprotect_token(dir_, *again), token);
  // One entry in the folder means that both calls used the same key file and left nothing beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(TokenProtection, TextsThatAreNoProtectedTokenAreNone) {
  const auto sealed = protect_token(dir_, "secret");
  ASSERT_TRUE(sealed.ok());
  std::string altered = *sealed;
  // The replacement always differs from the old character and stays in the Base64 alphabet, so the
  // text keeps its length and must be refused for its contents.
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  // The fourth text is well-formed Base64 but holds 4 bytes, fewer than the 28 of nonce and tag.
  // The last one loses a whole Base64 group, so the tag is cut short while the length stays a
  // multiple of four.
  const std::string cases[] = {"", "plain token", "abc", "QUJDRA==", altered, sealed->substr(0, sealed->size() - 4)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(unprotect_token(dir_, text));
  }
  std::filesystem::remove(token_key_path(dir_));
  EXPECT_FALSE(unprotect_token(dir_, *sealed)) << "another key cannot read it";
}

// An empty token is still a token: the result must hold "", which differs from none.
TEST_F(TokenProtection, EmptyTokenRoundTrips) {
  const auto sealed = protect_token(dir_, "");
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(unprotect_token(dir_, *sealed), "");
}

TEST_F(TokenProtection, KeyFileOfTheWrongLengthIsRefusedAndReplaced) {
  const auto sealed_elsewhere = protect_token(dir_, "older");
  ASSERT_TRUE(sealed_elsewhere.ok());
  // Empty, one byte either side of 32, clearly longer, and past the 4096 bytes up to which the
  // exact length is told. A turn ends with a good key, which the next one overwrites.
  for (const std::size_t length : {0, 31, 33, 40, 5000}) {
    SCOPED_TRACE(length);
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // it is read.
    std::ofstream(token_key_path(dir_), std::ios::binary | std::ios::trunc) << std::string(length, 'k');
    std::vector<std::string> notices;
    const KeyNotice notice = [&notices](const std::string& text) { notices.push_back(text); };

    // Reading with it: refused and told, never read past the key.
    EXPECT_FALSE(unprotect_token(dir_, *sealed_elsewhere, notice));
    ASSERT_EQ(notices.size(), 1U);
    // 40 is told as it is, 5000 as "at least 4096".
    const std::string told = length >= 4096 ? "长度为至少4096字节" : "长度为" + std::to_string(length) + "字节";
    EXPECT_NE(notices[0].find(told + "(应为32字节)，已拒绝使用"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(token_key_path(dir_).string()), std::string::npos) << notices[0];

    // Protecting: replaced as a missing one is created, and the new key serves from then on.
    const auto sealed = protect_token(dir_, "secret", notice);
    ASSERT_TRUE(sealed.ok()) << sealed.error();
    // One notice came from reading and one from protecting; the second also tells of the new key.
    ASSERT_EQ(notices.size(), 2U);
    EXPECT_NE(notices[1].find("，已生成新的密钥"), std::string::npos) << notices[1];
    EXPECT_EQ(std::filesystem::file_size(token_key_path(dir_)), 32U);
    struct stat info {};
    ASSERT_EQ(::stat(token_key_path(dir_).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(unprotect_token(dir_, *sealed, notice), "secret");
    EXPECT_TRUE(protect_token(dir_, "again", notice).ok());
    EXPECT_EQ(notices.size(), 2U) << "a good key is used without a word";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary key left";
  }
}

TEST_F(TokenProtection, KeyPathThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const auto sealed_elsewhere = protect_token(dir_, "older");
  ASSERT_TRUE(sealed_elsewhere.ok());
  const auto key = token_key_path(dir_);
  std::filesystem::remove(key);
  ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
  std::vector<std::string> notices;
  const KeyNotice notice = [&notices](const std::string& text) { notices.push_back(text); };

  // Opening a FIFO to read would wait for a writer: the answer must come without one.
  auto reading = std::async(std::launch::async, [&] { return unprotect_token(dir_, *sealed_elsewhere, notice); });
  // The future of std::async waits for its task when destroyed, so a stuck reader has to be
  // released before this test can return.
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // With O_NONBLOCK this open fails at once when no reader has the FIFO open, so it cannot block
    // in turn.
    const int writer = ::open(key.c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked reader go
    ADD_FAILURE() << "reading the token key waited on a FIFO";
    reading.wait();
    if (writer >= 0) ::close(writer);
    return;
  }
  EXPECT_FALSE(reading.get());
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_NE(notices[0].find(key.string() + "不是普通文件，已拒绝使用"), std::string::npos) << notices[0];

  // Protecting puts a key file in its place, as for a key of the wrong length.
  const auto sealed = protect_token(dir_, "secret", notice);
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_TRUE(std::filesystem::is_regular_file(key));
  EXPECT_EQ(unprotect_token(dir_, *sealed, notice), "secret");

  // A folder there is refused too; it cannot be replaced, which is a failure, not a hang.
  std::filesystem::remove(key);
  // The entry inside keeps the folder from being empty, so a plain remove cannot clear the way for
  // a key file.
  std::filesystem::create_directories(key / "inside");
  notices.clear();
  EXPECT_FALSE(unprotect_token(dir_, *sealed, notice));
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_NE(notices[0].find("不是普通文件"), std::string::npos) << notices[0];
  EXPECT_FALSE(protect_token(dir_, "secret", notice).ok());
}

}  // namespace
}  // namespace norva::platform
