/*
 * Keeps the name-to-operation table behind a reader/writer lock and reads arguments out of a
 * call's JSON. The readers build on each other: text_arg calls optional_text_arg and turns its
 * empty answer into an error, and wrong types go through invalid_arg. Errors come back as plain
 * text, which callers pass through failure_value before handing it to a responder.
 */
#include "handler/plugins/plugin_operations.h"

#include <mutex>

namespace norva::handler::plugins {

void PluginOperations::add(std::string name, PluginOperation operation) {
  std::unique_lock lock(mutex_);
  operations_[std::move(name)] = std::move(operation);
}

PluginOperation PluginOperations::find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto found = operations_.find(name);
  // The copy is made while the shared lock is held, so the caller can run it after the lock is
  // gone, even if add replaces the entry meanwhile.
  return found == operations_.end() ? PluginOperation() : found->second;
}

Error invalid_arg(const PluginCall& call, std::string_view key, std::string_view reason) {
  return make_error("invalid args `" + std::string(key) + "` for command `" + call.name + "`: " + std::string(reason));
}

Result<std::optional<std::string>> optional_text_arg(const PluginCall& call, std::string_view key) {
  const auto found = call.args.find(key);
  if (found == call.args.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return invalid_arg(call, key, "invalid type: " + std::string(found->type_name()) + ", expected a string");
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::optional<runtime::Channel>> optional_channel_arg(const PluginCall& call, std::string_view key) {
  const auto found = call.args.find(key);
  if (found == call.args.end() || found->is_null()) return std::optional<runtime::Channel>();
  // The prefix is 12 characters long, hence substr(12). A wrong type or prefix yields an empty id,
  // which the next check refuses.
  const auto id = found->is_string() && found->get<std::string>().starts_with("__CHANNEL__:")
                      ? found->get<std::string>().substr(12)
                      : std::string();
  // At most 19 digits: 9999999999999999999 still fits an unsigned 64-bit integer, so stoull cannot
  // overflow, and the digit check keeps it from throwing on other text.
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 19) {
    return invalid_arg(call, key, "expected a string in the `__CHANNEL__:ID` format");
  }
  return std::optional<runtime::Channel>(runtime::Channel{std::stoull(id), call.app.events});
}

Result<std::string> text_arg(const PluginCall& call, std::string_view key) {
  auto value = optional_text_arg(call, key);
  if (!value) return make_error(value.error());
  // The outer result fails on a wrong type; the inner optional is empty when the key is absent or
  // null. An empty string passes.
  if (!*value) return make_error("command " + call.name + " missing required key " + std::string(key));
  return std::move(**value);
}

std::string failure_value(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace norva::handler::plugins
