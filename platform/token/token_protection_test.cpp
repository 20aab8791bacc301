#include "platform/token/token_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace norva::platform {
namespace {

class TokenProtection : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_EQ(info.st_mode & 0777, 0600);
  // A fresh nonce each time; the key file is reused.
  const auto again = protect_token(dir_, token);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(*again, *protected_text);
  EXPECT_EQ(unprotect_token(dir_, *again), token);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(TokenProtection, TextsThatAreNoProtectedTokenAreNone) {
  const auto sealed = protect_token(dir_, "secret");
  ASSERT_TRUE(sealed.ok());
  std::string altered = *sealed;
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  const std::string cases[] = {"", "plain token", "abc", "QUJDRA==", altered, sealed->substr(0, sealed->size() - 4)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(unprotect_token(dir_, text));
  }
  std::filesystem::remove(token_key_path(dir_));
  EXPECT_FALSE(unprotect_token(dir_, *sealed)) << "another key cannot read it";
}

TEST_F(TokenProtection, EmptyTokenRoundTrips) {
  const auto sealed = protect_token(dir_, "");
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(unprotect_token(dir_, *sealed), "");
}

}  // namespace
}  // namespace norva::platform
