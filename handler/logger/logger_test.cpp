/*
 * Runs the logger against a real file in a temporary folder and reads the file back after logging.
 * The destinations are process-wide, so each test installs its own in SetUp and drops them in
 * TearDown.
 */
#include "handler/logger/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <ctime>
#include <cstdlib>
#include <unistd.h>

namespace norva::handler::logger {
namespace {

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("norva_logger_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "norva.log";
    std::filesystem::remove(file_);
    ASSERT_TRUE(set_destinations({.file = file_}).ok());
  }
  void TearDown() override {
    // Replacing the destinations releases the log file before its folder is deleted.
    ASSERT_TRUE(set_destinations({}).ok());
    std::filesystem::remove_all(dir_);
  }
  std::string contents() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir_;
  std::filesystem::path file_;
};

TEST_F(LoggerTest, LinesFollowTheLayoutWithLevelBeforeTarget) {
  log_message(Level::error, "e");
  log_message(Level::warn, "用户已登录，打开启动界面");
  log_message(Level::info, "读取偏移文件成功");
  log_handler_message(Level::error, "h");
  // The raw string holds real line breaks, and regex_match must cover the whole file, so an extra
  // or missing line fails too.
  const std::regex layout(
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[ERROR\]\[norva::handler::logger\] e
\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[WARN\]\[norva::handler::logger\] 用户已登录，打开启动界面
\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[INFO\]\[norva::handler::logger\] 读取偏移文件成功
\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[ERROR\]\[norva::handler\] h
)");
  EXPECT_TRUE(std::regex_match(contents(), layout)) << contents();
}

TEST_F(LoggerTest, DebugAndTraceAreDropped) {
  log_message(Level::debug, "d");
  log_message(Level::trace, "t");
  EXPECT_EQ(contents(), "");
}

TEST_F(LoggerTest, TextIsWrittenUnchanged) {
  log_message(Level::info, "");
  log_message(Level::info, "first\nsecond {} %v");
  const std::string text = contents();
  // An empty message still gets its full prefix, ending in the space that the layout puts before
  // the text.
  EXPECT_NE(text.find("[norva::handler::logger] \n"), std::string::npos) << text;
  EXPECT_NE(text.find("] first\nsecond {} %v\n"), std::string::npos) << text;
}

TEST_F(LoggerTest, TimeIsLocal) {
  ::setenv("TZ", "XST-8", 1);  // eight hours ahead of UTC, so local and universal time differ
  ::tzset();
  const std::time_t now = std::time(nullptr);
  log_message(Level::info, "x");
  const std::time_t shifted = now + 8 * 3600;
  char expected[32];
  // Universal time of the shifted instant equals local time in the zone set above. The prefix
  // stops at the hour, so seconds passing between the clock reading and the log call rarely
  // matter.
  std::strftime(expected, sizeof expected, "[%Y-%m-%d][%H:", std::gmtime(&shifted));
  EXPECT_EQ(contents().rfind(expected, 0), 0u) << contents();
}

TEST_F(LoggerTest, LinesOfDifferentThreadsDoNotMix) {
  constexpr int kThreads = 8;
  // A line is 53 bytes of prefix, 50 of text and a line break: 320 lines of 104 bytes make 33280,
  // so no rotation moves lines out of the file being read.
  constexpr int kLines = 40;  // stays under the 40000-byte limit of one log file
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string text(50, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) log_message(Level::info, text);
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream lines(contents());
  // One captured letter and 49 repeats of it make the 50 characters of a single thread; a letter
  // from another thread breaks the match.
  const std::regex whole(R"(\[[^\]]+\]\[[^\]]+\]\[INFO\]\[norva::handler::logger\] ([a-h])\1{49})");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) ASSERT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LoggerTest, TheFileIsLimitedTo40000BytesWithOneFileKept) {
  const std::string text(1000, 'x');
  // Each line takes 1054 bytes, so 37 fit in a file and 150 lines force four rotations, enough to
  // show that older files are discarded.
  for (int i = 0; i < 150; ++i) log_message(Level::info, text);
  EXPECT_LE(std::filesystem::file_size(file_), 40000u);
  EXPECT_LE(std::filesystem::file_size(dir_ / "norva.1.log"), 40000u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "norva.2.log"));
}

}  // namespace
}  // namespace norva::handler::logger
