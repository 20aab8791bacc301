/*
 * Tests the manifest reader and the version comparison on fixed texts, without network or files.
 * The bad manifests are matched by a part of their error text, so rewording a message in the
 * parser means changing the table here too. The comparisons use a literal "5.5.1" as the current
 * version, which keeps the expected results independent of the installed version.
 */
#include "handler/updater/update_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace norva::handler::updater {
namespace {

TEST(UpdateManifest, ReadsThePlatformEntryAndNamesWhatIsWrong) {
  const auto full = parse_update_manifest(
      R"({"version":"5.6.0","notes":"n","pub_date":"2026-12-01","platforms":{"linux-x86_64":{"url":"https://h/p.deb","signature":"c2ln"},"windows-x86_64":{"url":"w","signature":"s"}}})");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->version, "5.6.0");
  EXPECT_EQ(full->notes, "n");
  EXPECT_EQ(full->pub_date, "2026-12-01");
  EXPECT_EQ(full->url, "https://h/p.deb");
  EXPECT_EQ(full->signature, "c2ln");

  // The cases follow the parser's order of checks. The one with the number 5 as version also lacks
  // a package entry, but the version is read first and is the one named. The last case shows that
  // null is reported as missing.
  const std::pair<std::string, std::string> bad[] = {
      {"", "not JSON"},
      {"[]", "not a JSON object"},
      {R"({"platforms":{}})", "missing `version`"},
      {R"({"version":5,"platforms":{}})", "`version` is not a text"},
      {R"({"version":"5.6.0","notes":[],"platforms":{}})", "`notes` is not a text"},
      {R"({"version":"5.6.0"})", "missing `platforms`"},
      {R"({"version":"5.6.0","platforms":{"windows-x86_64":{}}})", "no package for linux-x86_64"},
      {R"({"version":"5.6.0","platforms":{"linux-x86_64":{"signature":"s"}}})", "missing `platforms.linux-x86_64.url`"},
      {R"({"version":"5.6.0","platforms":{"linux-x86_64":{"url":"u","signature":null}}})",
       "missing `platforms.linux-x86_64.signature`"},
  };
  for (const auto& [text, failure] : bad) {
    const auto read = parse_update_manifest(text);
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_NE(read.error().find(failure), std::string::npos) << text << ": " << read.error();
  }
}

TEST(UpdateManifest, VersionsCompareBySemanticVersionRules) {
  struct Case {
    std::string candidate;
    bool newer;
  };
  // "v5.10.0" would lose to 5.5.1 if the parts were compared as text. "5.5.2-rc.1" is newer
  // because the numbers decide before the pre-release is looked at.
  const Case cases[] = {
      {"5.5.2", true}, {"5.6.0", true}, {"6.0.0", true}, {"v5.10.0", true}, {"5.5.10", true},
      {"5.5.1", false}, {"5.5.1+build.7", false}, {"5.5.0", false}, {"4.99.99", false}, {"5.5.1-rc.1", false},
      {"5.5.2-rc.1", true},
  };
  for (const auto& c : cases) {
    const auto newer = is_newer_version(c.candidate, "5.5.1");
    ASSERT_TRUE(newer.ok()) << c.candidate << ": " << newer.error();
    EXPECT_EQ(*newer, c.newer) << c.candidate;
  }
  EXPECT_TRUE(*is_newer_version("5.6.0", "5.6.0-rc.2"));
  EXPECT_TRUE(*is_newer_version("5.6.0-rc.2", "5.6.0-rc.1"));
  // These must give an error, not merely "not newer". In "-1.0.0" the dash at the start leaves no
  // text for the numbers.
  for (const std::string bad : {"", "5", "5.5", "5.5.x", "05.5.1", "5.5.1-", "5..1", "5.5.1.1", "-1.0.0"}) {
    EXPECT_FALSE(is_newer_version(bad, "5.5.1").ok()) << bad;
  }
}

}  // namespace
}  // namespace norva::handler::updater
