// The 65 commands of the front end, with their kinds and argument rows.
#pragma once

#include "app/dispatch/command_table.h"

namespace norva::dispatch {

// Adds every command to `table`.
void add_commands(CommandTable& table);

}  // namespace norva::dispatch
