/*
 * Checks the level lookup on its own, and add_log through a real log file that the fixture sets as
 * the logger's destination. add_log returns nothing, so the tests read the file to see what was
 * written or dropped.
 */
#include "handler/tools/add_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace norva::handler::tools {
namespace {

// The whole name has to match, so a longer word, a digit or a trailing blank gives no level.
TEST(AddLogTest, LevelNamesIgnoreAsciiCaseOnly) {
  struct Case {
    std::string_view name;
    std::optional<logger::Level> level;
  } cases[] = {
      {"WARN", logger::Level::warn}, {"warn", logger::Level::warn},   {"Warn", logger::Level::warn},
      {"error", logger::Level::error}, {"INFO", logger::Level::info}, {"Debug", logger::Level::debug},
      {"trace", logger::Level::trace}, {"warning", std::nullopt},     {"2", std::nullopt},
      {"", std::nullopt},              {"off", std::nullopt},         {"warn ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(level_from_name(c.name), c.level) << c.name;
}

class AddLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() / ("norva_add_log_test_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(file_);
    ASSERT_TRUE(logger::set_destinations({.file = file_}).ok());
  }
  void TearDown() override {
    ASSERT_TRUE(logger::set_destinations({}).ok());
    std::filesystem::remove(file_);
  }
  std::string contents() {
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path file_;
};

TEST_F(AddLogFileTest, WritesKnownLevelsAtOrAboveInfo) {
  add_log("WARN", "w");
  // A known name, dropped because its level lies beyond the limit; "Warning" and "3" below are
  // dropped because they name no level.
  add_log("debug", "d");
  add_log("Warning", "x");
  add_log("3", "y");
  const std::string text = contents();
  EXPECT_NE(text.find("[WARN][norva::handler::logger] w\n"), std::string::npos) << text;
  // The leading "] " ties the search to the start of a message; a bare "d" would be found in
  // "handler".
  EXPECT_EQ(text.find("] d"), std::string::npos);
  EXPECT_EQ(text.find("] x"), std::string::npos);
  EXPECT_EQ(text.find("] y"), std::string::npos);
}

TEST_F(AddLogFileTest, LineBreaksFromThePageCannotForgeLines) {
  // The input holds a real CR and LF and ends in a written backslash and n. The real ones come out
  // as text, the written pair is unchanged, and the only real line feed is the logger's own.
  add_log("info", "a\r\n[2024-01-01][00:00:00][ERROR][norva::handler::logger] forged\\n");
  EXPECT_EQ(contents().substr(contents().find("] a")),
            "] a\\r\\n[2024-01-01][00:00:00][ERROR][norva::handler::logger] forged\\n\n");
}

}  // namespace
}  // namespace norva::handler::tools
