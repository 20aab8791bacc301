// The 65 commands of the front end, with their kinds and argument rows.
#pragma once

#include "app/dispatch/command_table.h"

namespace norva::dispatch {

// Adds every command to `table` and returns the names, in table order, of those whose bodies are
// not part of this build: they decode their arguments all the same and then answer
// "command <name> is not available in this build".
std::vector<std::string> add_commands(CommandTable& table);

}  // namespace norva::dispatch
