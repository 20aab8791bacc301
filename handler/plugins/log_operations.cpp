// log: a line from the page into the program's log, CR and LF escaped as add_log does.
#include <array>

#include "handler/plugins/core_operations.h"
#include "handler/tools/add_log.h"

namespace norva::handler::plugins {

namespace {

// The log plugin numbers its levels 1 trace, 2 debug, 3 info, 4 warn, 5 error; a level name is
// taken too.
Result<std::string> level_name(const PluginCall& call) {
  static constexpr std::array<const char*, 5> kByNumber = {"trace", "debug", "info", "warn", "error"};
  const auto found = call.args.find("level");
  if (found == call.args.end() || found->is_null()) return make_error("command " + call.name + " missing required key level");
  if (found->is_number_integer() && *found >= 1 && *found <= 5) return std::string(kByNumber[found->get<int>() - 1]);
  if (found->is_string() && tools::level_from_name(found->get<std::string>())) return found->get<std::string>();
  return invalid_arg(call, "level", "expected 1 (trace) to 5 (error) or a level name, found " + found->dump());
}

}  // namespace

void add_log_operations(PluginOperations& operations) {
  operations.add("plugin:log|log", [](PluginCall call, runtime::Responder responder) {
    auto level = level_name(call);
    if (!level) return responder.fail(failure_value(level.error()));
    auto message = text_arg(call, "message");
    if (!message) return responder.fail(failure_value(message.error()));
    tools::add_log(*level, *message);
    responder.succeed("null");
  });
}

}  // namespace norva::handler::plugins
