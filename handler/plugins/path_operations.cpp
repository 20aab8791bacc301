// path: resolve_directory names the program's folders.
#include <filesystem>
#include <system_error>

#include "handler/plugins/core_operations.h"

namespace norva::handler::plugins {

namespace {

// Turns the directory argument into a JSON string literal, quotes included. The data and resource
// names also need a non-null paths pointer; without one they reach the unknown-directory error and
// nothing is dereferenced.
Result<std::string> resolve_directory(const PluginCall& call) {
  auto directory = text_arg(call, "directory");
  if (!directory) return make_error(directory.error());
  std::filesystem::path path;
  if (*directory == "AppData" && call.app.paths) {
    path = call.app.paths->data_dir;
  } else if (*directory == "Resource" && call.app.paths) {
    path = call.app.paths->resources_dir;
  } else if (*directory == "Temp") {
    std::error_code error;
    // The error_code overload reports a missing folder through error instead of throwing, so the
    // caller gets a failure reply.
    path = std::filesystem::temp_directory_path(error);
    if (error) return make_error("no temporary folder: " + error.message());
  } else {
    return invalid_arg(call, "directory", "unknown directory `" + *directory + "`, expected AppData, Temp or Resource");
  }
  // With the replace handler, path bytes that are not UTF-8 become U+FFFD; the default handler
  // would throw.
  return nlohmann::json(path.string()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void add_path_operations(PluginOperations& operations) {
  operations.add("plugin:path|resolve_directory", [](PluginCall call, runtime::Responder responder) {
    auto result = resolve_directory(call);
    if (result) responder.succeed(std::move(*result));
    else responder.fail(failure_value(result.error()));
  });
}

}  // namespace norva::handler::plugins
