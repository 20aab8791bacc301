/*
 * Checks the mount table reader on single escapes, on single lines and on a text with a bad line
 * in the middle. The inputs are literal strings, so no real mount is needed. A doubled backslash
 * in a literal is one backslash in the text the decoder sees.
 */
#include "platform/volumes/mountinfo.h"

#include <gtest/gtest.h>

namespace norva::platform {
namespace {

// The values from `id` on are compared only when `parses` is true; rows that must be refused leave
// them zero or empty.
struct LineCase {
  const char* name;
  std::string line;
  bool parses;
  std::uint64_t id;
  std::string mount_point;
  std::string fs_type;
  std::string source;
};

TEST(ParseMountinfoLine, Table) {
  // Each refused row but the empty one breaks a single rule. In "nothing after separator" the "-"
  // is field 6 of 8 fields, so field 8, the source, does not exist.
  const LineCase cases[] = {
      {"usb stick with optional fields", "98 29 8:17 / /media/ann/GPS rw,nosuid shared:52 master:1 - vfat /dev/sdb1 rw",
       true, 98, "/media/ann/GPS", "vfat", "/dev/sdb1"},
      {"no optional fields", "36 35 0:44 / /tmp/t rw - tmpfs tmpfs rw,size=1024k", true, 36, "/tmp/t", "tmpfs",
       "tmpfs"},
      {"space and backslash escaped", "40 1 8:33 / /media/a\\040b\\134c rw - exfat /dev/sdc1 rw", true, 40,
       "/media/a b\\c", "exfat", "/dev/sdc1"},
      {"chinese octal bytes", "41 1 8:34 / /media/\\344\\270\\213\\350\\247\\206 rw - exfat /dev/sdc2 rw", true, 41,
       "/media/下视", "exfat", "/dev/sdc2"},
      {"separator missing", "36 35 0:44 / /tmp/t rw tmpfs tmpfs rw", false, 0, "", "", ""},
      {"nothing after separator", "36 35 0:44 / /tmp/t rw - tmpfs", false, 0, "", "", ""},
      {"device without colon", "36 35 044 / /tmp/t rw - tmpfs tmpfs rw", false, 0, "", "", ""},
      {"id not a number", "x 35 0:44 / /tmp/t rw - tmpfs tmpfs rw", false, 0, "", "", ""},
      {"negative minor", "36 35 0:-4 / /tmp/t rw - tmpfs tmpfs rw", false, 0, "", "", ""},
      {"empty", "", false, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = parse_mountinfo_line(c.line);
    // Asserted before the entry is read. A mismatch ends the whole table, and the trace names the
    // row that caused it.
    ASSERT_EQ(entry.has_value(), c.parses);
    if (!entry) continue;
    EXPECT_EQ(entry->mount_id, c.id);
    EXPECT_EQ(entry->mount_point, c.mount_point);
    EXPECT_EQ(entry->fs_type, c.fs_type);
    EXPECT_EQ(entry->source, c.source);
  }
}

// "\011" is 1 * 8 + 1 = 9, a tab. "\777" would be 511, more than 255, so its four characters stay
// as they are.
TEST(DecodeOctalEscapes, KeepsWhatIsNoEscape) {
  EXPECT_EQ(decode_octal_escapes("a\\011b"), "a\tb");
  EXPECT_EQ(decode_octal_escapes("a\\01"), "a\\01");    // cut short at the end
  EXPECT_EQ(decode_octal_escapes("a\\08b"), "a\\08b");  // 8 is no octal digit
  EXPECT_EQ(decode_octal_escapes("\\777"), "\\777");    // beyond one byte
  EXPECT_EQ(decode_octal_escapes("\\"), "\\");
}

// The last line has no line feed and must be read all the same.
TEST(ParseMountinfo, SkipsBadLinesAndKeepsOrder) {
  const auto entries = parse_mountinfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "garbage\n"
      "2 1 8:17 / /media/x\\040y rw - vfat /dev/sdb1 rw");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[1].mount_point, "/media/x y");
  EXPECT_EQ(entries[1].major, 8u);
  EXPECT_EQ(entries[1].minor, 17u);
}

}  // namespace
}  // namespace norva::platform
