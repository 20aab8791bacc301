/*
 * Checks the order in which the data and resource folders are resolved, by changing this process's
 * environment and comparing the folder that comes back. The first test walks a table from the
 * strongest source to the weakest, then removes them all to reach the error. The second starts
 * from the executable's own folder and adds the stronger sources one by one.
 */
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace norva::platform {
namespace {

struct Environment {
  const char* norva_data_dir;
  const char* xdg_data_home;
  const char* home;
};

// Null removes the variable and "" sets it to an empty value, two states the table tells apart.
void apply(const char* name, const char* value) {
  if (value) ::setenv(name, value, 1);
  else ::unsetenv(name);
}

TEST(PathsTest, DataDirPrefersFlagThenVariablesThenHome) {
  // The last two rows hold the rule that an empty variable or flag counts as not given.
  struct Case {
    std::optional<std::string> flag;
    Environment env;
    std::string expected;
  } cases[] = {
      {"/flag/dir", {"/env/dir", "/xdg", "/home/u"}, "/flag/dir"},
      {std::nullopt, {"/env/dir", "/xdg", "/home/u"}, "/env/dir"},
      {std::nullopt, {nullptr, "/xdg", "/home/u"}, "/xdg/norva"},
      {std::nullopt, {"", "", "/home/u"}, "/home/u/.local/share/norva"},
      {"", {nullptr, nullptr, "/home/u"}, "/home/u/.local/share/norva"},
  };
  for (const auto& c : cases) {
    apply("NORVA_DATA_DIR", c.env.norva_data_dir);
    apply("XDG_DATA_HOME", c.env.xdg_data_home);
    apply("HOME", c.env.home);
    auto dir = resolve_data_dir(c.flag);
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(dir->string(), c.expected);
  }
  apply("NORVA_DATA_DIR", nullptr);
  apply("XDG_DATA_HOME", nullptr);
  apply("HOME", nullptr);
  auto none = resolve_data_dir(std::nullopt);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "failed to resolve app dir");
}

TEST(PathsTest, ResourcesDefaultToTheExecutableFolder) {
  ::unsetenv("NORVA_RESOURCES");
  auto dir = resolve_resources_dir(std::nullopt);
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(*dir, executable_dir().value());
  ::setenv("NORVA_RESOURCES", "/res", 1);
  EXPECT_EQ(resolve_resources_dir(std::nullopt)->string(), "/res");
  EXPECT_EQ(resolve_resources_dir("/other")->string(), "/other");
  ::unsetenv("NORVA_RESOURCES");
}

}  // namespace
}  // namespace norva::platform
