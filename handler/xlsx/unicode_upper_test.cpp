#include "handler/xlsx/unicode_upper.h"

#include <gtest/gtest.h>

namespace norva::handler::xlsx {
namespace {

TEST(UnicodeUpper, MapsEveryCodePointAndKeepsWhatIsNotALetterOrNotUtf8) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"x3_left", "X3_LEFT"},
      {"", ""},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},        // é -> É, two bytes each
      {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92"},          // Greek alpha beta
      {"\xD0\xB4\xD0\xBE\xD0\xBC", "\xD0\x94\xD0\x9E\xD0\x9C"},  // Cyrillic
      {"\xE5\x89\x8D\xE8\xA7\x86 a", "\xE5\x89\x8D\xE8\xA7\x86 A"},  // Chinese letters have no case
      {"a\xFF" "b", "A\xFF" "B"},                        // a stray byte stays, the rest is mapped
      {"a\xC3", "A\xC3"},                                // a cut sequence at the end stays
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_upper(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace norva::handler::xlsx
