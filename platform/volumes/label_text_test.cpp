/*
 * Checks both label functions on fixed byte strings, including input they must hand back
 * unchanged.
 */
#include "platform/volumes/label_text.h"

#include <gtest/gtest.h>

namespace norva::platform {
namespace {

TEST(LabelText, UdevEscapesDecoded) {
  EXPECT_EQ(decode_udev_escapes("MY\\x20DISK"), "MY DISK");
  EXPECT_EQ(decode_udev_escapes("\\xe4\\xb8\\x8b\\xe8\\xa7\\x86"), "下视");
  // Cut short, then not hexadecimal: neither is an escape, so the backslash stays.
  EXPECT_EQ(decode_udev_escapes("a\\x2"), "a\\x2");
  EXPECT_EQ(decode_udev_escapes("a\\xZZ"), "a\\xZZ");
}

TEST(LabelText, Utf8KeptGbkConvertedElseUnchanged) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"GPS", "GPS"},
      {"下视", "下视"},
      {"\xCF\xC2\xCA\xD3", "下视"},  // GBK
      {"\xC7\xB0\xCA\xD3", "前视"},
      {"\xFF\xFF", "\xFF\xFF"},  // neither: left for the JSON writer to replace
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(label_to_utf8(c.bytes), c.text);
}

}  // namespace
}  // namespace norva::platform
