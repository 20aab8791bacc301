#include "handler/zip/entry_name.h"

#include <gtest/gtest.h>

namespace norva::handler::zip {
namespace {

TEST(EntryNameTest, StoredBytesDecodeByMarkOrAsGbk) {
  struct Case {
    std::string raw;
    std::optional<std::string> decoded;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4.txt", "中文.txt"},
      {"\xB2\xE2\xCA\xD4/\xCE\xC4\xBC\xFE.jpg", "测试/文件.jpg"},
      {"\x81\x30\x81\x30", "\xC2\x80"},                 // a four-byte GB 18030 sequence
      {"\xEF\xBB\xBF" "caf\xC3\xA9", "café"},           // byte-order mark, UTF-8 after it
      {"\xEF\xBB\xBF\xFF", std::nullopt},               // mark, then malformed UTF-8
      {std::string("\xFF\xFE" "a\0b\0", 6), std::string("ab")},         // UTF-16LE
      {std::string("\xFE\xFF\0a\0b", 6), std::string("ab")},            // UTF-16BE
      {"\xFF\xFE" "a", std::nullopt},                   // UTF-16 cut in half
      {"\xD6", std::nullopt},                           // GBK lead byte without its trail
      {"plain/name.txt", "plain/name.txt"},
      {"", ""},
      {"\xE4\xB8\xAD", std::nullopt},                   // UTF-8 bytes that are no GBK
  };
  for (const auto& c : cases) EXPECT_EQ(decode_unflagged_name(c.raw), c.decoded) << c.raw;
}

TEST(EntryNameTest, GbkTrailByteBackslashIsNoSeparator) {
  // 0x5C is the trail byte of this GBK character; decoded, the name has no backslash.
  const auto decoded = decode_unflagged_name("\x95\x5C.txt");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->find('\\'), std::string::npos);
  EXPECT_FALSE(names_folder(*decoded));
}

TEST(EntryNameTest, SafeNamesStayBelowTheTop) {
  using Parts = std::vector<std::string>;
  struct Case {
    std::string name;
    std::optional<Parts> parts;
  } cases[] = {
      {"a/b.txt", Parts{"a", "b.txt"}},
      {"a\\b.txt", Parts{"a", "b.txt"}},
      {"./a//b/./c", Parts{"a", "b", "c"}},
      {"a/../b", Parts{"b"}},
      {"a/..", Parts{}},
      {".", Parts{}},
      {"docs/", Parts{"docs"}},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a\\..\\..\\x", std::nullopt},
      {"/abs", std::nullopt},
      {"\\abs", std::nullopt},
      {"C:x", std::nullopt},
      {"c:/x", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"ab:c", Parts{"ab:c"}},
      {"...", Parts{"..."}},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_components(c.name), c.parts) << c.name;
}

}  // namespace
}  // namespace norva::handler::zip
