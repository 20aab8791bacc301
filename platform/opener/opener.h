// Hands a folder, a document or a web address to the desktop's own opener.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "config/result.h"

namespace norva::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // Starts the opener with `target` as its one argument and does not wait for it.
  virtual Result<void> open(const std::string& target) = 0;
};

// The desktop opener, /usr/bin/xdg-open, started by its absolute path with one argument and no
// shell; the child is reaped in the background.
std::shared_ptr<Opener> desktop_opener();

// A double for tests: appends one JSON line {"program":"xdg-open","argument":<target>} to `file`.
std::shared_ptr<Opener> recording_opener(std::filesystem::path file);

// The program's opener: the recording double when NORVA_OPENER_RECORD names a file (set only by
// tests), else the desktop opener.
std::shared_ptr<Opener> program_opener();

}  // namespace norva::platform
