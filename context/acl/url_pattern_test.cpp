#include "context/acl/url_pattern.h"

#include <gtest/gtest.h>

namespace norva::context::acl {
namespace {

TEST(UrlPatternTest, ServicePatterns) {
  struct Case {
    const char* pattern;
    const char* url;
    bool matches;
  };
  const Case cases[] = {
      {"http://localhost:8992/*", "http://localhost:8992/api/user/login", true},
      {"http://localhost:8992/*", "http://localhost:8992", true},
      {"http://localhost:8992/*", "http://LOCALHOST:8992/a?b=c#d", true},
      {"http://localhost:8992/*", "http://user:pw@localhost:8992/a", true},
      {"http://localhost:8992/*", "https://localhost:8992/api/user/login", false},
      {"http://localhost:8992/*", "http://localhost:8993/api/user/login", false},
      {"http://localhost:8992/*", "http://127.0.0.1:8992/api/user/login", false},
      {"http://localhost:8992/*", "http://localhost/api", false},
      {"http://localhost:8992/*", "http://localhost:8992@evil.example/api", false},
      {"http://localhost:8992/*", "http://evil.example/?http://localhost:8992/", false},
      {"http://localhost:8992/*", "http://localhost.:8992/", false},
      {"http://localhost:8992/*", "http://localhost:08992/a", true},
      {"http://localhost:8992/*", "http://localhost:99999/a", false},
      {"http://localhost:8992/*", "http:\\\\localhost:8992\\a", true},
      {"http://localhost:8992/*", "ftp://localhost:8992/a", false},
      {"http://localhost:8992/*", "not a url", false},
      {"http://localhost:8992/*", "", false},
      {"http://host.example:80/*", "http://host.example/a", true},
      {"https://service.example/*", "https://service.example:443/a", true},
      {"https://*.example.com/api/*", "https://a.b.example.com/api/x", true},
      {"https://*.example.com/api/*", "https://example.com/api/x", false},
      {"https://*.example.com/api/*", "https://a.example.com/other/../api/x", true},
      {"https://*.example.com/api/*", "https://a.example.com/api/../other", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(url_pattern_matches(c.pattern, c.url), c.matches) << c.pattern << " against " << c.url;
  }
}

TEST(UrlPatternTest, Wildcards) {
  EXPECT_TRUE(wildcard_matches("*", ""));
  EXPECT_TRUE(wildcard_matches("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(wildcard_matches("a*b*c", "aXXbYY"));
  EXPECT_TRUE(wildcard_matches("main", "main"));
  EXPECT_FALSE(wildcard_matches("main", "main2"));
  EXPECT_TRUE(wildcard_matches(std::string(60, '*') + "b", std::string(10000, 'a') + "b"));
}

}  // namespace
}  // namespace norva::context::acl
