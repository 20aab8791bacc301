/*
 * Sorts each call by the prefix of its name, then refuses it, forwards it or runs it. Names
 * without "plugin:" reach the wrapped dispatcher when the page has the program's own origin.
 * Plugin names pass the grant check, the operation lookup and the argument check in that order, so
 * a name without a grant is refused even if no operation has it. When invoke returns false,
 * nothing has been answered and the caller still owes the page a reply.
 */
#include "app/dispatch/access_check.h"

#include "app/dispatch/command_table.h"
#include "handler/logger/logger.h"

namespace norva::dispatch {

AccessCheck::AccessCheck(Dispatcher& commands, std::shared_ptr<const context::acl::Authority> authority,
                         std::shared_ptr<handler::plugins::PluginOperations> operations, runtime::AppHandle app)
    : commands_(commands), authority_(std::move(authority)), operations_(std::move(operations)), app_(std::move(app)) {}

bool AccessCheck::invoke(Call call, ReplyFn reply) {
  const bool own_page = call.origin == kOwnOrigin;
  if (!call.command.starts_with("plugin:")) {
    if (own_page) return commands_.invoke(std::move(call), std::move(reply));
    handler::logger::log_message(handler::logger::Level::error,
                                 "来自其他来源" + call.origin + "的调用" + call.command + "已拒绝");
    reply(Reply{false, failure_json("Command " + call.command + " not allowed by ACL")});
    return true;
  }

  const context::acl::PageOrigin origin{own_page, own_page ? std::string() : call.origin};
  auto admitted = authority_->check(call.command, call.window_label, call.window_label, origin);
  if (!admitted) {
    reply(Reply{false, failure_json(admitted.error())});
    return true;
  }
  const handler::plugins::PluginOperation operation = operations_->find(call.command);
  if (!operation) return false;

  handler::plugins::PluginCall plugin_call;
  plugin_call.name = call.command;
  // Tested after the lookup, so a name without an operation returns false whatever its payload
  // was.
  if (!call.args_json) {
    reply(Reply{false, failure_json("invalid args for command `" + call.command +
                                    "`: expected a JSON object, the IPC call used a bytes payload")});
    return true;
  }
  // With exceptions off, broken text parses to a discarded value, which is not an object; it gets
  // the same reply as valid JSON such as [1].
  plugin_call.args = nlohmann::json::parse(*call.args_json, nullptr, false);
  if (!plugin_call.args.is_object()) {
    reply(Reply{false, failure_json("invalid args for command `" + call.command + "`: expected a JSON object")});
    return true;
  }
  // Must run before the grants are moved out of admitted below. A grant without a scope id, or
  // whose scope is not found, adds nothing.
  for (const auto& grant : *admitted) {
    if (grant.scope_id) {
      if (const auto* scope = authority_->command_scope(*grant.scope_id)) plugin_call.scopes.push_back(*scope);
    }
  }
  plugin_call.grants = std::move(admitted).value();
  if (const auto* global = authority_->global_scope(context::acl::split_plugin_request(call.command).plugin)) {
    plugin_call.global_scope = *global;
  }
  plugin_call.app = app_;
  // The label is set on this call's copy, so app_ stays the same for all calls.
  plugin_call.app.window_label = call.window_label;

  // Exactly one reply, also when the operation throws.
  answer_once(call.command, std::move(reply), [&](runtime::Responder responder) {
    operation(std::move(plugin_call), std::move(responder));
  });
  return true;
}

}  // namespace norva::dispatch
