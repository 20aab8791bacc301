// Fuzz target: any command name and any argument text through the access check and the real table.
// Every call of a name in the table, and every "plugin:" call, is answered exactly once, with JSON
// text; nothing crashes. The plugin operations are those without effects outside the process (no
// file is written, no request is sent).
//
// Input: the command name, a line break, then the argument text (no line break: a byte body).
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/dispatch/access_check.h"
#include "app/dispatch/command_rows.h"
#include "app/dispatch/command_table.h"
#include "handler/logger/logger.h"
#include "handler/plugins/core_operations.h"

namespace {

class NullSink final : public norva::EventSink {
 public:
  void emit(std::string_view, std::string) override {}
  void send_channel(std::uint64_t, std::string) override {}
};

std::shared_ptr<norva::handler::plugins::PluginOperations> harmless_plugin_operations() {
  norva::handler::plugins::PluginOperations all;
  norva::handler::plugins::add_core_operations(all, {.open_url = [](const std::string&) {}});
  auto chosen = std::make_shared<norva::handler::plugins::PluginOperations>();
  for (const char* name : {"plugin:fs|exists", "plugin:fs|read_dir", "plugin:path|resolve_directory", "plugin:log|log",
                           "plugin:shell|open", "plugin:shell|execute", "plugin:http|fetch", "plugin:http|fetch_cancel"}) {
    chosen->add(name, all.find(name));
  }
  return chosen;
}

struct Table {
  Table()
      : runtime(std::make_shared<norva::runtime::TaskRuntime>(norva::runtime::RuntimeSizes{.task_workers = 1, .blocking_workers = 1})),
        app{.events = std::make_shared<NullSink>(),
            .paths = std::make_shared<const norva::runtime::AppPaths>(norva::runtime::AppPaths{"/nonexistent/data", "/nonexistent/resources", {}}),
            .runtime = runtime},
        table(runtime, app),
        checked(table, norva::context::acl::build_application_authority("http://localhost:8992"),
                harmless_plugin_operations(), app) {
    (void)norva::handler::logger::set_destinations({});
    norva::dispatch::add_commands(table);
  }
  std::shared_ptr<norva::runtime::TaskRuntime> runtime;
  norva::runtime::AppHandle app;
  norva::dispatch::CommandTable table;
  norva::dispatch::AccessCheck checked;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Table* fixture = new Table();  // lives for the process; its workers outlive every input
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line_break = input.find('\n');
  norva::dispatch::Call call;
  call.command = std::string(input.substr(0, line_break));
  if (line_break != std::string_view::npos) call.args_json = std::string(input.substr(line_break + 1));
  call.window_label = "main";

  auto replies = std::make_shared<std::atomic<int>>(0);
  auto first = std::make_shared<std::promise<norva::dispatch::Reply>>();
  const bool handled = fixture->checked.invoke(std::move(call), [replies, first](norva::dispatch::Reply reply) {
    if (replies->fetch_add(1) == 0) first->set_value(std::move(reply));
  });
  if (!handled) return 0;
  const norva::dispatch::Reply reply = first->get_future().get();
  if (nlohmann::json::parse(reply.json, nullptr, false).is_discarded()) std::abort();
  // A second reply would come from the same task: the single worker runs this one only after it.
  std::promise<void> drained;
  fixture->runtime->post([&drained] { drained.set_value(); });
  drained.get_future().wait();
  if (replies->load() != 1) std::abort();
  return 0;
}
