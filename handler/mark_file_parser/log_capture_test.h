// Test fixture: the program's log goes to a file of the test's own, read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "handler/logger/logger.h"

namespace norva::handler::mark_file {

// Gives a test a temp folder named after the process id and the test name, so parallel processes
// do not share one, and sends the log there before the test body runs.
class LogCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("norva_mark_file_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left this folder; old log text would disturb the searches.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(logger::set_destinations({.file = dir_ / "test.log"}).ok());
  }
  void TearDown() override {
    // The log leaves the test's file before the folder that holds it is deleted.
    ASSERT_TRUE(logger::set_destinations({}).ok());
    std::filesystem::remove_all(dir_);
  }
  std::string log_text() const {
    std::ifstream in(dir_ / "test.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The C library applies a changed TZ to its local-time functions after tzset.
  static void use_time_zone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  std::filesystem::path dir_;
};

}  // namespace norva::handler::mark_file
