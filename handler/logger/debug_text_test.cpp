#include "handler/logger/debug_text.h"

#include <gtest/gtest.h>

namespace norva::handler::logger {
namespace {

TEST(DebugQuoted, EscapesLikeAStringLiteral) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", R"("")"},
      {R"(E:\DCIM\100)", R"("E:\\DCIM\\100")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\tb\r\nc", R"("a\tb\r\nc")"},
      {std::string("x\0y\x1b\x7f", 5), R"("x\0y\u{1b}\u{7f}")"},
      {"/媒体/下视/it's", R"("/媒体/下视/it's")"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_quoted(c.text), c.expected) << c.text;
  EXPECT_EQ(debug_quoted_list({}), "[]");
  EXPECT_EQ(debug_quoted_list({"E:\\12.txt", "b"}), R"(["E:\\12.txt", "b"])");
}

TEST(DebugDuration, LargestUnitWithAWholePart) {
  using std::chrono::nanoseconds;
  const struct {
    long long ns;
    std::string expected;
  } cases[] = {
      {0, "0ns"},          {17, "17ns"},          {1'000, "1µs"},           {1'500, "1.5µs"},
      {2'000'000, "2ms"},  {3'000'001, "3.000001ms"}, {1'500'000'000, "1.5s"}, {61'000'000'007, "61.000000007s"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_duration(nanoseconds(c.ns)), c.expected) << c.ns;
}

}  // namespace
}  // namespace norva::handler::logger
