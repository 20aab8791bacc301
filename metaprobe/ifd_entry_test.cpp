/*
 * Tests the byte-level helpers on small buffers written out by hand: the pattern search, integers
 * in both byte orders, and texts stored inside or outside the value field. The cases concentrate
 * on the exact limits of length and count.
 */
#include "metaprobe/ifd_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace metaprobe {
namespace {

const std::uint8_t* bytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(FindBytesTest, NeedsOneByteAfterThePattern) {
  const std::string_view packet = "<x/><?xpacket end='w'?>";
  EXPECT_EQ(findBytes(bytesOf(packet), "<?xpacket end=", packet.size()), 4u);
  const std::string_view atTheEnd = "<x/><?xpacket end=";
  // The 14-byte pattern starts at 4 and ends exactly at length 18, so the required byte after it
  // is missing.
  EXPECT_EQ(findBytes(bytesOf(atTheEnd), "<?xpacket end=", atTheEnd.size()), std::string_view::npos);
  // Three bytes cannot hold the pattern, so the search must stop before looking.
  EXPECT_EQ(findBytes(bytesOf(atTheEnd), "<?xpacket end=", 3), std::string_view::npos);
}

TEST(ReadIntegersTest, FollowTheByteOrder) {
  const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(readU16(bytes, true), 0x3412);
  EXPECT_EQ(readU16(bytes, false), 0x1234);
  EXPECT_EQ(readU32(bytes, true), 0x78563412u);
  EXPECT_EQ(readU32(bytes, false), 0x12345678u);
}

TEST(ReadAsciiStringTest, InlineAndOutOfLine) {
  // Segment: "Exif\0\0" then, at TIFF offset 8, "ABCDEFG\0\0".
  std::string segment("Exif\0\0IIxxxxxxABCDEFG\0\0", 23);
  const auto* s = bytesOf(segment);
  const std::uint8_t atEight[4] = {8, 0, 0, 0};
  const std::uint8_t inlineText[4] = {'D', 'J', 'I', 0};
  EXPECT_EQ(readAsciiString(s, 4, inlineText, true, segment.size()), "DJI");
  EXPECT_EQ(readAsciiString(s, 2, inlineText, true, segment.size()), "DJ");
  EXPECT_EQ(readAsciiString(s, 0, inlineText, true, segment.size()), "");
  // Offset 8 means segment position 14, and 14 + 9 = 23 is exactly the segment size, the longest
  // text that fits.
  EXPECT_EQ(readAsciiString(s, 9, atEight, true, segment.size()), "ABCDEFG");
  EXPECT_EQ(readAsciiString(s, 7, atEight, true, segment.size()), "ABCDEF");
  EXPECT_EQ(readAsciiString(s, 10, atEight, true, segment.size()), "");  // one byte too many
}

}  // namespace
}  // namespace metaprobe
