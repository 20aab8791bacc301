/*
 * Checks is_plain on a table of names, showing that dots are refused only as the whole name "." or
 * "..", while separators, colons and NUL are refused anywhere.
 */
#include "config/file_name/plain_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace norva::file_name {
namespace {

TEST(PlainFileName, OneComponentOnly) {
  const struct {
    // A std::string with a given length can hold a NUL; a bare literal would be cut there.
    std::string name;
    bool plain;
  } cases[] = {
      {"a", true},
      {"A", true},
      {"a b", true},
      {"a.b", true},
      {"下视", true},
      {"航线 1", true},
      {".x", true},
      {"..a", true},
      {"a..", true},
      {"...", true},
      {"", false},
      {".", false},
      {"..", false},
      {"/", false},
      {"a/b", false},
      {"../x", false},
      {"a/", false},
      {"\\x", false},
      {"a\\b", false},
      {"c:", false},
      {"a:b", false},
      {std::string("a\0b", 3), false},
      {std::string("\0", 1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_plain(c.name), c.plain) << testing::PrintToString(c.name);
}

}  // namespace
}  // namespace norva::file_name
