// A scratch folder of its own for each file test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace norva::handler::file {

// Gives a test its own folder below the system's temporary one. Derived fixtures build paths from
// root_, which is set in SetUp and not in the constructor, so it is empty until then.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("norva_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    // A killed run skips TearDown, and its process id can come round again; old content would then
    // leak into this test.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path put(const std::string& relative, const std::string& bytes) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the path is handed out.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path root_;
};

}  // namespace norva::handler::file
