/*
 * Runs parse_installer over a table of settings, in which an empty word list marks a text that
 * must be refused. Accepted texts are compared word by word with the expected vector. A final
 * check pins the error text for an empty setting.
 */
#include "handler/updater/update_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva::handler::updater {
namespace {

TEST(Installer, ReadsAnArgumentVectorWithoutAShell) {
  using Words = std::vector<std::string>;
  // "$(reboot)" must come back unchanged, and "a b" must stay one word, which the blank-separated
  // form cannot express.
  const struct {
    std::string text;
    Words words;  // empty: refused
  } cases[] = {
      {"/usr/bin/pkexec /usr/bin/apt-get install", {"/usr/bin/pkexec", "/usr/bin/apt-get", "install"}},
      {"  /opt/record\t--to /tmp/x  ", {"/opt/record", "--to", "/tmp/x"}},
      {R"x(["/opt/my tools/record", "a b", "$(reboot)"])x", {"/opt/my tools/record", "a b", "$(reboot)"}},
      {"", {}},
      {"   ", {}},
      {"record --to x", {}},  // not an absolute program path
      {"[]", {}},
      {R"(["/bin/x", 1])", {}},
      {"[\"/bin/x\"", {}},
  };
  for (const auto& c : cases) {
    const auto words = parse_installer(c.text);
    if (c.words.empty()) {
      EXPECT_FALSE(words.ok()) << c.text;
    } else {
      ASSERT_TRUE(words.ok()) << c.text << ": " << words.error();
      EXPECT_EQ(*words, c.words) << c.text;
    }
  }
  EXPECT_EQ(parse_installer("").error(), "cannot install updates: no installer is configured");
}

}  // namespace
}  // namespace norva::handler::updater
