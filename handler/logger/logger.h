// The program's log: one operation, a level and a complete message text, written as one line
// "[date][time][LEVEL][target] message" in local time to the destinations set up at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "config/result.h"

namespace norva::handler::logger {

// The levels as callers number them.
enum class Level : int { error = 1, warn = 2, info = 3, debug = 4, trace = 5 };

// The level filter of the program's log: more detailed levels are dropped before any formatting.
inline constexpr Level kMaxLevel = Level::info;

// Writes `text` unchanged under the target "norva::handler::logger". Never fails; callable from any
// thread; lines of different threads never mix.
void log_message(Level level, std::string_view text);

// The same under the target "norva::handler" (used by two lines of the copy and the flight store).
void log_handler_message(Level level, std::string_view text);

struct Destinations {
  std::optional<std::filesystem::path> file;  // the log file; its folder must exist
  bool to_stdout = false;
  bool to_stderr = false;
};

// Replaces the destinations (before the first call, the log writes nowhere). Fails when the file
// cannot be opened; the streams are set up all the same.
Result<void> set_destinations(const Destinations& destinations);

}  // namespace norva::handler::logger
