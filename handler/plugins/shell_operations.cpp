// shell: open hands web, mail and telephone links to the system; execute runs nothing, since no
// shell scope names a program.
#include "handler/plugins/core_operations.h"

namespace norva::handler::plugins {

namespace {

bool opens_outside(std::string_view url) {
  auto lower_prefix = [&](std::string_view prefix) {
    // A url shorter than the prefix cannot match, and the check keeps url[i] in range.
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return lower_prefix("http://") || lower_prefix("https://") || lower_prefix("mailto:") || lower_prefix("tel:");
}

}  // namespace

void add_shell_operations(PluginOperations& operations, std::function<void(const std::string&)> open_url) {
  operations.add("plugin:shell|open", [open_url](PluginCall call, runtime::Responder responder) {
    auto path = text_arg(call, "path");
    if (!path) return responder.fail(failure_value(path.error()));
    // The explicit length 3 matters: without it the view would end at the leading NUL and search
    // for nothing. A NUL, CR or LF anywhere in the text refuses the link.
    if (path->find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos || !opens_outside(*path)) {
      return responder.fail(failure_value(
          "only http, https, mailto and tel links may be opened, not " + nlohmann::json(*path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    }
    // An empty hook is skipped, and the page still gets null.
    if (open_url) open_url(*path);
    responder.succeed("null");
  });
  operations.add("plugin:shell|execute", [](PluginCall call, runtime::Responder responder) {
    // A missing or non-string program gets its own error; any other call is refused by name.
    auto program = text_arg(call, "program");
    if (!program) return responder.fail(failure_value(program.error()));
    responder.fail(failure_value("program " + *program + " is not allowed: no shell scope names a program"));
  });
}

void add_core_operations(PluginOperations& operations, CoreOperationHooks hooks) {
  add_fs_operations(operations);
  add_path_operations(operations);
  add_log_operations(operations);
  // hooks is this function's own copy, so open_url can be moved out.
  add_shell_operations(operations, std::move(hooks.open_url));
  add_http_operations(operations);
  add_updater_operations(operations);
}

}  // namespace norva::handler::plugins
