// Test helper: the program's log written to a scratch file, read back as "LEVEL message" lines.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "handler/logger/logger.h"

namespace norva::handler::read_photos {

class LogCapture {
 public:
  LogCapture() {
    file_ = std::filesystem::temp_directory_path() /
            ("norva_read_photos_log_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++) + ".log");
    std::filesystem::remove(file_);
    (void)logger::set_destinations({.file = file_});
  }
  ~LogCapture() {
    (void)logger::set_destinations({});
    std::filesystem::remove(file_);
  }
  // Each line as "LEVEL message", without date, time and target.
  std::vector<std::string> lines() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      // [date][time][LEVEL][target] message
      std::size_t at = 0;
      for (int i = 0; i < 2; ++i) at = line.find(']', at) + 1;
      const std::size_t level_end = line.find(']', at);
      const std::size_t message = line.find("] ", level_end + 1);
      out.push_back(line.substr(at + 1, level_end - at - 1) + " " + line.substr(message + 2));
    }
    return out;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path file_;
};

}  // namespace norva::handler::read_photos
