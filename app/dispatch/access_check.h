// The door every call passes before the command table: a "plugin:" name is checked against the
// front end's grants and then run from the table of plugin operations; other names go to the
// program's commands when the call comes from a page of the program's own origin.
#pragma once

#include <memory>

#include "app/dispatch/dispatcher.h"
#include "context/acl/authority.h"
#include "handler/plugins/plugin_operations.h"
#include "handler/runtime/app_handle.h"

namespace norva::dispatch {

class AccessCheck final : public Dispatcher {
 public:
  AccessCheck(Dispatcher& commands, std::shared_ptr<const context::acl::Authority> authority,
              std::shared_ptr<handler::plugins::PluginOperations> operations, runtime::AppHandle app);

  // A refused call (a plugin call the grants do not admit, any call of a page of another origin) is
  // answered "Command <name> not allowed by ACL"; an admitted plugin call that no operation takes
  // returns false ("Command <name> not found").
  bool invoke(Call call, ReplyFn reply) override;

 private:
  Dispatcher& commands_;
  std::shared_ptr<const context::acl::Authority> authority_;
  std::shared_ptr<handler::plugins::PluginOperations> operations_;
  runtime::AppHandle app_;
};

}  // namespace norva::dispatch
