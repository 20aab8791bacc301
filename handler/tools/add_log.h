// add_log: the front end writes a line into the program's log.
#pragma once

#include <optional>
#include <string_view>

#include "handler/logger/logger.h"

namespace norva::handler::tools {

// "error" 1 … "trace" 5, compared without regard to ASCII case; none for any other text.
std::optional<logger::Level> level_from_name(std::string_view name);

// Logs `data` at the named level, with CR and LF written as \r and \n so that a page cannot forge
// further log lines; an unknown level name writes nothing.
void add_log(std::string_view level, std::string_view data);

}  // namespace norva::handler::tools
