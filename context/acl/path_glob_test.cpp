/*
 * Checks single patterns against single paths in a table, then a whole scope with allow and deny
 * entries, and last a pattern whose cost would explode without stored results.
 */
#include "context/acl/path_glob.h"

#include <gtest/gtest.h>

namespace norva::context::acl {
namespace {

TEST(PathGlobTest, ScopePatterns) {
  const BaseDirectories bases = {{"$APPDATA", "/home/u/.local/share/norva"}, {"$TEMP", "/tmp"}};
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"**", "/etc/passwd", true},
      {"**", "/", true},
      {"**/*", "/a/b", true},
      {"$APPDATA/**", "/home/u/.local/share/norva/userData/x.json", true},
      {"$APPDATA/**", "/home/u/.local/share/norva", true},
      {"$APPDATA/**", "/home/u/.local/share/norva2/x", false},
      {"$APPDATA/**", "/home/u/.local/share/norva/../other/x", false},
      {"$APPDATA/*", "/home/u/.local/share/norva/a/b", false},
      {"$APPDATA/*", "/home/u/.local/share/norva/a", true},
      {"$APPDATA", "/home/u/.local/share/norva/", true},
      {"$TEMP/**", "/tmp/x", true},
      {"$HOME/**", "/home/u/x", false},
      {"/data/*.jpg", "/data/a.jpg", true},
      {"/data/*.jpg", "/data/sub/a.jpg", false},
      {"/data/?.jpg", "/data/ab.jpg", false},
      {"/data/**/x", "/data/x", true},
      {"/data/**/x", "/data/a/b/x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_glob_matches(c.pattern, c.path, bases), c.matches) << c.pattern << " against " << c.path;
  }
}

TEST(PathGlobTest, ScopeAllowsAndDenies) {
  const BaseDirectories bases = {{"$APPDATA", "/data"}};
  // Mixes both entry forms, a string and an object with "path". The deny entry spells out the
  // folder that the variable stands for.
  const GrantScope scope{{"$APPDATA/**", nlohmann::json{{"path", "/media/**"}}}, {"/data/secret/**"}};
  EXPECT_TRUE(path_in_scope(scope, "/data/a", bases));
  EXPECT_TRUE(path_in_scope(scope, "/media/x", bases));
  EXPECT_FALSE(path_in_scope(scope, "/data/secret/key", bases));
  EXPECT_FALSE(path_in_scope(scope, "/etc/x", bases));
  // Many "**" stay fast.
  std::string pattern;
  for (int i = 0; i < 30; ++i) pattern += "/**";
  // 31 pattern segments against 16 names give at most 32 * 17 = 544 stored results.
  EXPECT_FALSE(path_glob_matches(pattern + "/z", "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p", bases));
}

}  // namespace
}  // namespace norva::context::acl
