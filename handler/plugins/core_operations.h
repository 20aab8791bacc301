// The plugin operations that need no window: file system, paths, HTTP client, log, shell and updater.
#pragma once

#include <functional>
#include <string>

#include "handler/plugins/plugin_operations.h"

namespace norva::handler::plugins {

struct CoreOperationHooks {
  // Hands a URL to the system's handler; only http, https, mailto and tel URLs reach it.
  std::function<void(const std::string& url)> open_url;
};

void add_core_operations(PluginOperations& operations, CoreOperationHooks hooks);

// Each group, for the table above and for tests.
void add_fs_operations(PluginOperations& operations);
void add_path_operations(PluginOperations& operations);
void add_log_operations(PluginOperations& operations);
void add_shell_operations(PluginOperations& operations, std::function<void(const std::string&)> open_url);
void add_http_operations(PluginOperations& operations);
void add_updater_operations(PluginOperations& operations);

}  // namespace norva::handler::plugins
