/*
 * Checks that decoding undoes encoding, that two known texts encode as expected, and that
 * malformed text yields nothing.
 */
#include "config/base64/base64.h"

#include <gtest/gtest.h>

namespace norva::base64 {
namespace {

TEST(Base64Test, RoundTripsAndRefusesWhatIsNotBase64) {
  const std::string all_bytes = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  // Lengths 0 to 3 cover each padding case: "f" needs two "=", "fo" one and "foo" none.
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"), all_bytes}) {
    EXPECT_EQ(decode(encode(bytes)), bytes);
  }
  EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(encode("fo"), "Zm8=");
  for (const char* bad : {"Zm8", "Zm8=Zm8=", "Zm==8===", "Z m8", "Zm8\n", "Zm-_", "====", "Z==="}) {
    EXPECT_FALSE(decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace norva::base64
