// The plugin operations that need the windows: window (minimize, toggle_maximize, is_maximized,
// is_minimized, close, set_size, center, start_dragging, get_all_windows), dialog open and event emit.
// They run on the main thread.
#pragma once

#include "handler/plugins/plugin_operations.h"

namespace norva::shell {

class Shell;

void add_shell_plugin_operations(Shell& shell, handler::plugins::PluginOperations& operations);

}  // namespace norva::shell
