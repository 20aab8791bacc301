/*
 * Runs a table of base and path pairs through request_url, covering addresses that stay on the
 * base's server, joined text that changes the host or port, and bases that are not http or https.
 */
#include "handler/firmware/request_url.h"

#include <gtest/gtest.h>

#include <string>

namespace norva::handler::firmware {
namespace {

struct Case {
  std::string base;
  std::string path;
  std::string expected;  // empty: refused
};

TEST(RequestUrl, StaysOnTheBaseServer) {
  const Case cases[] = {
      {"http://localhost:8992", "/api/download?version=1&model=A", "http://localhost:8992/api/download?version=1&model=A"},
      {"https://fw.example:443", "/a", "https://fw.example:443/a"},
      {"https://fw.example", "/a", "https://fw.example/a"},
      // Another authority smuggled in through the joined text.
      {"http://localhost:8992", "@evil.example/x", ""},
      {"http://localhost", ":8993/x", ""},
      {"http://localhost", ".evil.example/x", ""},
      // A base that is not a web address.
      {"file:///etc", "/passwd", ""},
      {"ftp://localhost", "/x", ""},
      {"localhost:8992", "/x", ""},
  };
  for (const auto& c : cases) {
    const auto got = request_url(c.base, c.path);
    // An empty expectation means only that the call must fail; the error text is not compared. The
    // conditional in the message avoids reading a value from a failed result.
    if (c.expected.empty()) {
      EXPECT_FALSE(got.ok()) << c.base << c.path << " -> " << (got ? *got : "");
    } else {
      ASSERT_TRUE(got.ok()) << c.base << c.path << ": " << got.error();
      EXPECT_EQ(*got, c.expected);
    }
  }
}

}  // namespace
}  // namespace norva::handler::firmware
