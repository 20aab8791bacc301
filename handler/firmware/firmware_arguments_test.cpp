/*
 * Runs pairs of address and version through check_firmware_arguments and looks only at whether
 * they pass, not at the text. Most rows spoil one argument and keep the other good, so a refusal
 * points to one rule.
 */
#include "handler/firmware/firmware_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace norva::handler::firmware {
namespace {

struct Case {
  // A std::string, so that a row can hold a NUL: built with an explicit length, "/a\0b" keeps its
  // 4 bytes, where a plain literal would end after "/a".
  std::string url;
  std::string version;
  bool accepted;
};

TEST(FirmwareArguments, OnlyAServerPathAndAPlainVersionPass) {
  const std::string url = "/api/download?fileType=1&version=2.1&model=X";
  const Case cases[] = {
      {url, "2.1.0", true},
      {"/", "v", true},
      {"api/download", "v", false},             // not a path on the server
      {"//evil.example/x", "v", true},          // a path; the address check keeps the host
      {"http://evil.example/x", "v", false},
      {"/a b", "v", false},                     // a blank
      {"/a\tb", "v", false},
      {"/a\r\nHost: x", "v", false},            // header injection
      {std::string("/a\0b", 4), "v", false},
      {"/a\x7f", "v", false},
      {"", "v", false},
      {url, "", false},
      {url, ".", false},
      {url, "..", false},
      {url, "../x", false},
      {url, "a/b", false},
      {url, "a\\b", false},
      {url, "C:x", false},
      {url, std::string("a\0b", 3), false},
      {url, "..x", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_firmware_arguments(c.url, c.version).ok(), c.accepted) << c.url << " | " << c.version;
  }
}

}  // namespace
}  // namespace norva::handler::firmware
