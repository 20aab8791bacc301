// The table of plugin operations the front end reaches as "plugin:<plugin>|<operation>" once the
// access check has admitted the request. The core adds the operations that need no window (files,
// paths, HTTP, log, shell, updater); the desktop shell adds the window, dialog and event ones when it attaches.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/result.h"
#include "context/acl/grants.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::plugins {

struct PluginCall {
  std::string name;                               // "plugin:fs|exists"
  nlohmann::json args;                            // the argument object
  std::vector<context::acl::CommandGrant> grants;  // the grants that admitted the call
  std::vector<context::acl::GrantScope> scopes;    // the command scopes of those grants, in order
  context::acl::GrantScope global_scope;           // the plugin's global scope (empty when none)
  runtime::AppHandle app;                          // window_label: the calling window
};

// Answers through the responder, now or later, from any thread.
using PluginOperation = std::function<void(PluginCall, runtime::Responder)>;

class PluginOperations {
 public:
  // A later add under the same name replaces the earlier one.
  void add(std::string name, PluginOperation operation);
  // A copy of the operation, or an empty function. Safe from any thread.
  PluginOperation find(std::string_view name) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, PluginOperation, std::less<>> operations_;
};

// Argument readers with texts that name the key:
//   "invalid args `<key>` for command `<name>`: <reason>".
Result<std::string> text_arg(const PluginCall& call, std::string_view key);
Result<std::optional<std::string>> optional_text_arg(const PluginCall& call, std::string_view key);
Error invalid_arg(const PluginCall& call, std::string_view key, std::string_view reason);
// A progress channel passed as "__CHANNEL__:<id>"; nothing when the key is absent or null.
Result<std::optional<runtime::Channel>> optional_channel_arg(const PluginCall& call, std::string_view key);

// A failure text as the reply's JSON value.
std::string failure_value(std::string_view text);

}  // namespace norva::handler::plugins
