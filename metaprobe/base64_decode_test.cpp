#include "metaprobe/base64_decode.h"

#include <gtest/gtest.h>

namespace metaprobe {
namespace {

TEST(Base64DecodeTest, StopsAtTheFirstByteOutsideTheAlphabet) {
  struct Case {
    const char* encoded;
    std::string decoded;
  };
  const Case cases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},          // padding is optional: it only stops the decoding
      {"aGVsbG8=aGVsbG8=", "hello"},  // nothing after the first padding
      {"aGVs bG8=", "hel"},          // white space stops it
      {"aGVs\nbG8=", "hel"},
      {"aGV-bG8_", "he"},            // URL-safe characters are not in the alphabet
      {"QQ", "A"},                   // bits left over are dropped
      {"Q", ""},
      {"", ""},
      {"!!!!", ""},
      {"Lz8+", "/?>"},
      {"L2RhdGEv5LiL6KeGL0RKSV8wMDAxLkpQRw==", "/data/\xE4\xB8\x8B\xE8\xA7\x86/DJI_0001.JPG"},
      {"QzpcUGhvdG9zXGEuanBn", "C:\\Photos\\a.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64Decode(c.encoded), c.decoded) << c.encoded;
}

TEST(Base64DecodeTest, DecodesEveryByteValue) {
  // "AAECAwQF...+/w==" style round trip over all 256 byte values, built from the alphabet by hand.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  std::string expected;
  for (int i = 0; i < 256; i += 3) {
    const int a = i, b = (i + 1) % 256, c = (i + 2) % 256;
    const int bits = (a << 16) | (b << 8) | c;
    for (int shift = 18; shift >= 0; shift -= 6) encoded.push_back(alphabet[(bits >> shift) & 63]);
    expected += {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
  }
  EXPECT_EQ(base64Decode(encoded), expected);
}

}  // namespace
}  // namespace metaprobe
