// fs: exists, read_dir and write_file on absolute paths admitted by the plugin's global scope.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "context/acl/path_glob.h"
#include "config/base64/base64.h"
#include "handler/plugins/core_operations.h"
#include "platform/files/replace_file.h"

namespace norva::handler::plugins {

namespace fs = std::filesystem;

namespace {

// Gives the folders that the $ names in scope patterns stand for. A folder that can't be
// determined is left out of the map, so the others still work.
context::acl::BaseDirectories base_directories(const runtime::AppHandle& app) {
  context::acl::BaseDirectories bases;
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  if (!error) bases["$TEMP"] = temp;
  if (app.paths) {
    bases["$APPDATA"] = app.paths->data_dir;
    bases["$RESOURCE"] = app.paths->resources_dir;
  }
  return bases;
}

// The call's path: absolute, without NUL, normalised, and admitted by the global scope.
Result<fs::path> checked_path(const PluginCall& call, std::string_view key) {
  auto text = text_arg(call, key);
  if (!text) return make_error(text.error());
  if (text->find('\0') != std::string::npos) return invalid_arg(call, key, "the path holds a NUL byte");
  const fs::path path(*text);
  if (!path.is_absolute()) return invalid_arg(call, key, "the path is not absolute: " + *text);
  // Normalising comes before the scope check, so the pattern is compared with the place the text
  // leads to: "/a/b/../c" is checked as "/a/c". The operations then use this same normalised path,
  // not the caller's text.
  const fs::path normal = path.lexically_normal();
  if (!context::acl::path_in_scope(call.global_scope, normal, base_directories(call.app))) {
    return make_error("forbidden path: " + *text);
  }
  return normal;
}

// Runs `work` on the blocking pool and answers with its JSON text or its failure.
void on_blocking(PluginCall call, runtime::Responder responder,
                 std::function<Result<std::string>(const PluginCall&)> work) {
  // The task's closure is const when it runs, so the responder is held through a pointer, which
  // still lets it be used and keeps the closure copyable.
  auto shared = std::make_shared<runtime::Responder>(std::move(responder));
  // Taken out first, because the next statement moves call into the task.
  auto runtime = call.app.runtime;
  runtime->post_blocking([call = std::move(call), shared, work = std::move(work)] {
    auto result = work(call);
    if (result) shared->succeed(std::move(*result));
    else shared->fail(failure_value(result.error()));
  });
}

// A path whose state can't be read answers false, while one outside the scope is a failure.
Result<std::string> exists(const PluginCall& call) {
  auto path = checked_path(call, "path");
  if (!path) return make_error(path.error());
  std::error_code error;
  return std::string(fs::exists(*path, error) && !error ? "true" : "false");
}

Result<std::string> read_dir(const PluginCall& call) {
  auto path = checked_path(call, "path");
  if (!path) return make_error(path.error());
  std::error_code error;
  std::vector<nlohmann::json> entries;
  // A failure partway through ends the loop and fails the whole call, so a shortened listing is
  // never passed off as complete.
  for (fs::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
    // Separate from error: an entry that vanishes during the listing gets false for both kinds
    // instead of ending the loop.
    std::error_code kind_error;
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", it->is_directory(kind_error)},
                       {"isFile", it->is_regular_file(kind_error)}});
  }
  if (error) return make_error("failed to read directory " + path->string() + ": " + error.message());
  // Directory order is unspecified; sorting by the bytes of the name makes the answer repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a["name"].template get<std::string>() < b["name"].template get<std::string>(); });
  // File names needn't be valid UTF-8, and dump would throw on such a name without the replace
  // handler.
  return nlohmann::json(entries).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Written to a temporary name beside the file and renamed into place: never half a file.
Result<std::string> write_file(const PluginCall& call) {
  auto path = checked_path(call, "path");
  if (!path) return make_error(path.error());
  auto data = text_arg(call, "data");
  if (!data) return make_error(data.error());
  // Decoded before the disk is touched, so bad data leaves an existing file as it was.
  const auto bytes = base64::decode(*data);
  if (!bytes) return invalid_arg(call, "data", "not Base64");
  if (auto written = platform::replace_file(*path, *bytes); !written) {
    return make_error("failed to write file " + path->string() + ": " + written.error());
  }
  return std::string("null");
}

}  // namespace

void add_fs_operations(PluginOperations& operations) {
  const std::pair<const char*, Result<std::string> (*)(const PluginCall&)> table[] = {
      {"plugin:fs|exists", exists}, {"plugin:fs|read_dir", read_dir}, {"plugin:fs|write_file", write_file}};
  for (const auto& entry : table) {
    // The function pointer is copied into the closure, since the table ends with this call.
    operations.add(entry.first, [work = entry.second](PluginCall call, runtime::Responder responder) {
      on_blocking(std::move(call), std::move(responder), work);
    });
  }
}

}  // namespace norva::handler::plugins
