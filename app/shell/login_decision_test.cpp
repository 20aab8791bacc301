/*
 * Pins how stored settings become the start-up decision, and how those settings are read from and
 * written back to disk. The first test hands decide_startup settings built in memory and touches
 * no file. The second is one running sequence on a single settings.json in a temporary folder:
 * each write replaces the text before it, so its steps depend on their order.
 */
#include "app/shell/login_decision.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace norva::shell {
namespace {

TEST(LoginDecisionTest, LanguageAndWindow) {
  struct Case {
    const char* name;
    StartupSettings settings;
    std::string language_text;
    Language language;
    bool show_main;
    bool clear_skip_login;
  };
  // The user's language wins over the outer one unless it is empty. Only the exact text "EN" gives
  // English: "en" is kept as language_text, yet yields Chinese. In these rows show_main follows
  // the account flag and clear_skip_login follows the skip flag, independently.
  const Case cases[] = {
      {"no user configuration", {"EN", std::nullopt}, "EN", Language::English, false, false},
      {"user language EN", {"CN", StartupUserConfig{"EN", false, true}}, "EN", Language::English, true, false},
      {"lower case en", {"CN", StartupUserConfig{"en", false, true}}, "en", Language::Chinese, true, false},
      {"English", {"CN", StartupUserConfig{"English", false, false}}, "English", Language::Chinese, false, false},
      {"empty user language", {"EN", StartupUserConfig{"", false, false}}, "EN", Language::English, false, false},
      {"skip login with account", {"CN", StartupUserConfig{"CN", true, true}}, "CN", Language::Chinese, true, true},
      {"skip login without account", {"CN", StartupUserConfig{"CN", true, false}}, "CN", Language::Chinese, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartupDecision decision = decide_startup(c.settings);
    EXPECT_EQ(decision.language_text, c.language_text);
    EXPECT_EQ(decision.language, c.language);
    EXPECT_EQ(decision.show_main, c.show_main);
    EXPECT_EQ(decision.clear_skip_login, c.clear_skip_login);
  }
}

TEST(LoginDecisionTest, ReadsTheUserConfigurationFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("norva_login_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(read_startup_settings(dir).user_config) << "no file: no user configuration";

  std::filesystem::create_directories(dir / "userData" / "settings");
  // The temporary stream is closed at the end of the statement, so the text is on file before the
  // next read.
  const auto write = [&](const char* text) { std::ofstream(dir / "userData" / "settings" / "settings.json") << text; };
  write(R"({"language": "EN", "skip_login": true, "user_info": {"name": "a"}})");
  auto settings = read_startup_settings(dir);
  // ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(settings.user_config);
  EXPECT_EQ(settings.user_config->language, "EN");
  EXPECT_TRUE(settings.user_config->skip_login);
  EXPECT_TRUE(settings.user_config->has_user_info);

  write(R"({"language": "CN", "skip_login": false, "user_info": null})");
  EXPECT_FALSE(read_startup_settings(dir).user_config->has_user_info);

  // "z" before "a", and 1 beside 1.5, show that saving keeps key order and number forms; only
  // skip_login changes.
  write("{\"language\": \"EN\", \"skip_login\": true, \"user_info\": {\"z\": 1, \"a\": 1.5}}");
  ASSERT_TRUE(save_skip_login_cleared(dir));
  std::ifstream in(dir / "userData" / "settings" / "settings.json");
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "{\n  \"language\": \"EN\",\n  \"skip_login\": false,\n  \"user_info\": {\n    \"z\": 1,\n    \"a\": 1.5\n  }\n}");

  // Text that does not parse reads as no user configuration, and the save reports failure.
  write("not json");
  EXPECT_FALSE(read_startup_settings(dir).user_config);
  EXPECT_FALSE(save_skip_login_cleared(dir));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norva::shell
