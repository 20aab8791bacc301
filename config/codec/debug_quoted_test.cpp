/*
 * Checks debug_quoted against a table of texts and their quoted forms, from the empty text to a
 * path with non-ASCII characters.
 */
#include "config/codec/debug_quoted.h"

#include <gtest/gtest.h>

namespace norva::codec {
namespace {

TEST(DebugQuoted, EscapesLikeAStringLiteral) {
  // std::string members let a case hold a NUL byte.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", R"("")"},
      {R"(E:\DCIM\100)", R"("E:\\DCIM\\100")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\tb\r\nc", R"("a\tb\r\nc")"},
      {std::string("x\0y\x1b\x7f\x01", 6), R"("x\0y\u{1b}\u{7f}\u{1}")"},
      {"/媒体/下视/it's", R"("/媒体/下视/it's")"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_quoted(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace norva::codec
