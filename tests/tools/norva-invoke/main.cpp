// norva-invoke: starts the core exactly as norva does and runs commands through the real dispatcher.
//
//   norva-invoke [--data-dir DIR] [--resources DIR] [--volumes DIR | --mounts-under DIR]
//                [--camera-configs FILE] [--list-commands] [--test-commands]
//
// --volumes DIR: every folder under DIR is a removable volume (the volume double); --mounts-under
// DIR: every mount below DIR in the real mount table is one. Either starts the removable-disk
// listener at once, as the shell does after a login. --camera-configs FILE: a JSON array of camera
// configuration rows that replaces the table read at start-up.
//
// --list-commands prints the command table, one {"command":…,"kind":"sync"|"async","keys":[…]} a
// line, and ends. --test-commands adds test_sleep {"ms": u32}, an asynchronous command that answers
// its ms after that many milliseconds, holding no thread meanwhile, and test_pos_to_kv {"model": text,
// "drone": text, "rows": [FilterPos]}, the rows through the position calculator in key/value mode,
// and test_block_import {"folder": text, "rows": [FilterPos], "combined": bool, "flightCount": u32,
// "photogroups": [OpticalProperties]}, the photo import workbook written as the copy writes it
// (null or the error text), test_attach_camera {"config": CameraConfig or null, "drives": [Drives]},
// which puts into the camera information slot a record with that configuration row and disk list
// (as the intake does once the camera's disk set is complete), and test_detach_camera {}, which
// empties the slot.
//
// Standard input: one call a line, {"cmd":"name","args":{…}}; optional keys: "window" (the calling
// window's label, default "main"), "origin" (the calling page's origin, such as
// "https://example.com"; default the program's own) and "bytes": true (the call carries a byte body
// instead of arguments). A line {"emit":"name","payload":…} instead hands an event to the program,
// as a window sends it (for instance "abort_download"); it gets no reply but counts as an input line.
// A line {"quit":true} ends the program as the tray's Quit ends norva: the core is asked to quit
// (a running copy stopped as cancel_copy stops it), the program waits for its tasks no longer than
// norva does and exits 0, without the replies that are still outstanding.
// Standard output, one JSON line each, as they happen:
//   {"reply":n,"ok":true|false,"value":…}   the reply to input line n (counted from 1)
//   {"event":"name","payload":…}            an event to the windows
//   {"channel":id,"message":…}              a message on a progress channel
//   {"open":"url"}                          a link handed to the system's opener (nothing is opened)
// The program ends once the input has ended and every call has replied. The log goes to the data
// folder's logs/norva.log only, and the console lines to standard error, so that standard output
// carries nothing else. The windows are a double that logs each request ("windows: show main").
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatch/command_table.h"
#include "app/dispatch/core.h"
#include "config/camera_model/camera_model.h"
#include "config/codec/codec.h"
#include "config/codec/writer.h"
#include "config/position_row/filter_pos.h"
#include "config/xml_type/xml_records.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_state/camera_state.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"
#include "handler/pos_calculator/calculator.h"
#include "handler/runtime/windows.h"
#include "handler/xlsx/block_import_workbook.h"
#include "platform/paths/paths.h"

namespace {

using norva::dispatch::Call;
using norva::dispatch::Reply;

class Output {
 public:
  void line(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

class PrintingSink final : public norva::EventSink {
 public:
  explicit PrintingSink(Output& output) : output_(output) {}
  void emit(std::string_view event, std::string payload_json) override {
    std::string text = "{\"event\":";
    norva::codec::append_json_string(text, event);
    output_.line(text + ",\"payload\":" + payload_json + "}");
  }
  void send_channel(std::uint64_t channel_id, std::string message_json) override {
    output_.line("{\"channel\":" + std::to_string(channel_id) + ",\"message\":" + message_json + "}");
  }

 private:
  Output& output_;
};

// The two windows, without a screen: "main" and "loginScreen" exist until closed; every request is
// written to the log as "windows: <show|close> <label>" (or "... (no such window)").
class LoggedWindows final : public norva::runtime::Windows {
 public:
  bool exists(std::string_view label) override {
    std::lock_guard lock(mutex_);
    return is_open(label);
  }
  norva::Result<void> show(std::string_view label) override { return request("show", label, false); }
  norva::Result<void> close(std::string_view label) override { return request("close", label, true); }

 private:
  bool is_open(std::string_view label) const {
    return (label == norva::runtime::kMainWindow && main_open_) || (label == norva::runtime::kLoginWindow && login_open_);
  }
  norva::Result<void> request(std::string_view what, std::string_view label, bool closing) {
    std::lock_guard lock(mutex_);
    const bool open = is_open(label);
    norva::handler::logger::log_message(norva::handler::logger::Level::info,
                                        "windows: " + std::string(what) + " " + std::string(label) +
                                            (open ? "" : " (no such window)"));
    if (!open) return norva::make_error("no window labeled '" + std::string(label) + "' found");
    if (closing) (label == norva::runtime::kMainWindow ? main_open_ : login_open_) = false;
    return {};
  }

  std::mutex mutex_;
  bool main_open_ = true;
  bool login_open_ = true;
};

// Counts the calls that have not replied yet.
class Pending {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  void done() {
    std::lock_guard lock(mutex_);
    if (--count_ == 0) idle_.notify_all();
  }
  void wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  long count_ = 0;
};

std::string reply_line(long n, bool ok, std::string_view value_json) {
  return "{\"reply\":" + std::to_string(n) + ",\"ok\":" + (ok ? "true" : "false") + ",\"value\":" +
         std::string(value_json) + "}";
}

// The text of member `key` of the JSON object `text` exactly as written (the line was checked to be
// a JSON object), so that numbers reach the dispatcher as the caller wrote them (1 and 1.0, -0,
// integers beyond 64 bits).
std::optional<std::string_view> raw_member(std::string_view text, std::string_view key) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  std::size_t string_start = 0;
  std::string_view last_string;
  std::optional<std::size_t> value_start;
  bool want_value = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') {
        in_string = false;
        last_string = text.substr(string_start, i - string_start);
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      string_start = i + 1;
    } else if (c == ':' && depth == 1) {
      want_value = last_string == key;
      if (want_value) value_start = i + 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == ',' && depth == 1) || ((c == '}' || c == ']') && depth-- == 1)) {
      if (want_value) return text.substr(*value_start, i - *value_start);
    }
  }
  return std::nullopt;
}

struct Flags {
  std::optional<std::string> data_dir;
  std::optional<std::string> resources;
  std::optional<std::string> volumes;
  std::optional<std::string> mounts_under;
  std::optional<std::string> camera_configs;
  bool list_commands = false;
  bool test_commands = false;
};

std::optional<Flags> parse_flags(int argc, char** argv) {
  Flags flags;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--list-commands") {
      flags.list_commands = true;
      continue;
    }
    if (flag == "--test-commands") {
      flags.test_commands = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    if (flag == "--data-dir") flags.data_dir = argv[++i];
    else if (flag == "--resources") flags.resources = argv[++i];
    else if (flag == "--volumes") flags.volumes = argv[++i];
    else if (flag == "--mounts-under") flags.mounts_under = argv[++i];
    else if (flag == "--camera-configs") flags.camera_configs = argv[++i];
    else return std::nullopt;
  }
  return flags;
}

void list_commands(const norva::dispatch::CommandTable& table, Output& output) {
  for (const auto& row : table.rows()) {
    nlohmann::json line = {{"command", row.name},
                           {"kind", row.kind == norva::dispatch::Kind::sync ? "sync" : "async"},
                           {"keys", row.keys}};
    output.line(line.dump());
  }
}

void add_test_commands(norva::dispatch::CommandTable& table) {
  table.add(
      "test_sleep", norva::dispatch::Kind::async,
      [](std::uint32_t ms, const norva::runtime::AppHandle& app, norva::runtime::Responder responder) {
        auto shared = std::make_shared<norva::runtime::Responder>(std::move(responder));
        app.runtime->post_after(ms, [shared, ms] { shared->succeed(std::to_string(ms)); });
      },
      norva::dispatch::arg<std::uint32_t>("ms"), norva::dispatch::AppHandleArg{});
  // The position calculator over photo rows, as the copy's geotagging runs it; the rows answered in
  // their written form.
  table.add(
      "test_pos_to_kv", norva::dispatch::Kind::async,
      [](const std::string& model, const std::string& drone, std::vector<norva::FilterPos> rows,
         const norva::runtime::AppHandle& app, norva::runtime::Responder responder) {
        const auto parsed = norva::parse_camera_model(model);
        if (!parsed.ok()) {
          responder.fail(norva::dispatch::failure_json(parsed.error()));
          return;
        }
        auto shared = std::make_shared<norva::runtime::Responder>(std::move(responder));
        const auto setup = norva::handler::pos_calculator::calculator_setup(app.paths->resources_dir, app.paths->data_dir);
        app.runtime->post_blocking([setup, model = *parsed, drone, rows = std::move(rows), shared]() mutable {
          shared->succeed(norva::codec::to_compact(norva::handler::pos_calculator::pos_to_kv(setup, model, drone, std::move(rows))));
        });
      },
      norva::dispatch::arg<std::string>("model"), norva::dispatch::arg<std::string>("drone"),
      norva::dispatch::arg<std::vector<norva::FilterPos>>("rows"), norva::dispatch::AppHandleArg{});
  table.add(
      "test_block_import", norva::dispatch::Kind::async,
      [](const std::string& folder, std::vector<norva::FilterPos> rows, bool combined, std::uint32_t flight_count,
         std::vector<norva::OpticalProperties> photogroups, const norva::runtime::AppHandle& app,
         norva::runtime::Responder responder) {
        auto shared = std::make_shared<norva::runtime::Responder>(std::move(responder));
        app.runtime->post_blocking([=, rows = std::move(rows), photogroups = std::move(photogroups)] {
          norva::dispatch::reply_with(*shared, norva::handler::xlsx::write_block_import_workbook(
                                                   folder, rows, combined, flight_count, photogroups));
        });
      },
      norva::dispatch::arg<std::string>("folder"), norva::dispatch::arg<std::vector<norva::FilterPos>>("rows"),
      norva::dispatch::arg<bool>("combined"), norva::dispatch::arg<std::uint32_t>("flightCount"),
      norva::dispatch::arg<std::vector<norva::OpticalProperties>>("photogroups"), norva::dispatch::AppHandleArg{});
  table.add(
      "test_attach_camera", norva::dispatch::Kind::sync,
      [](std::optional<norva::CameraConfig> config, std::vector<norva::Drives> drives) -> norva::Result<void> {
        auto& state = norva::handler::camera_state::camera_state();
        norva::Norvainfo info;
        info.camera_config = std::move(config);
        info.usb_disk = std::move(drives);
        const std::unique_lock lock(state.info_mutex);
        state.info = std::move(info);
        return {};
      },
      norva::dispatch::arg<std::optional<norva::CameraConfig>>("config"),
      norva::dispatch::arg<std::vector<norva::Drives>>("drives"));
  table.add(
      "test_detach_camera", norva::dispatch::Kind::sync,
      []() -> norva::Result<void> {
        auto& state = norva::handler::camera_state::camera_state();
        const std::unique_lock lock(state.info_mutex);
        state.info.reset();
        return {};
      });
}

}  // namespace

int main(int argc, char** argv) {
  const auto flags = parse_flags(argc, argv);
  if (!flags) {
    std::cerr << "usage: norva-invoke [--data-dir DIR] [--resources DIR] [--volumes DIR | --mounts-under DIR] "
                 "[--camera-configs FILE] [--list-commands] [--test-commands]\n";
    return 2;
  }
  auto data_dir = norva::platform::resolve_data_dir(flags->data_dir);
  auto resources = norva::platform::resolve_resources_dir(flags->resources);
  if (!data_dir || !resources) {
    std::cerr << (data_dir ? resources.error() : data_dir.error()) << '\n';
    return 1;
  }
  norva::dispatch::CoreOptions options{*data_dir, *resources, std::nullopt, {}};
  if (flags->volumes) options.volumes_root = std::filesystem::absolute(*flags->volumes);
  if (flags->mounts_under) options.mounts_under = std::filesystem::absolute(*flags->mounts_under);
  if (flags->camera_configs) options.camera_configs = std::filesystem::path(*flags->camera_configs);

  (void)norva::dispatch::start_logging(options, {.to_stdout = false, .to_stderr = false});
  // Standard output carries replies and events only.
  norva::handler::console::set_console_stream(norva::handler::console::Stream::standard_error);
  Output output;
  options.open_url = [&output](const std::string& url) {
    output.line(nlohmann::json({{"open", url}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  auto core = norva::dispatch::start_core(options, std::make_shared<PrintingSink>(output),
                                          std::make_shared<LoggedWindows>());
  if (!core) {
    std::cerr << core.error() << '\n';
    return 1;
  }

  norva::dispatch::CommandTable& table = (*core)->command_table();
  if (flags->list_commands) {
    list_commands(table, output);
    return 0;
  }
  if (flags->test_commands) add_test_commands(table);
  if (flags->volumes || flags->mounts_under) (*core)->start_usb_listener();

  Pending pending;
  std::string text;
  long n = 0;
  while (std::getline(std::cin, text)) {
    ++n;
    const auto input = nlohmann::json::parse(text, nullptr, false);
    if (input.is_object() && input.contains("quit") && input["quit"] == true) {
      if (!(*core)->quit(norva::dispatch::kQuitWait)) norva::dispatch::end_process_now(0);
      return 0;
    }
    if (input.is_object() && input.contains("emit") && input["emit"].is_string()) {
      (*core)->deliver_front_event(input["emit"].get<std::string>(),
                                   std::string(raw_member(text, "payload").value_or("null")));
      continue;
    }
    if (input.is_discarded() || !input.is_object() || !input.contains("cmd") || !input["cmd"].is_string()) {
      output.line(
          reply_line(n, false, norva::dispatch::failure_json("norva-invoke: expected {\"cmd\":\"name\",\"args\":{...}}")));
      continue;
    }
    Call call;
    call.command = input["cmd"].get<std::string>();
    call.window_label = input.contains("window") && input["window"].is_string() ? input["window"].get<std::string>()
                                                                                 : "main";
    if (input.contains("origin") && input["origin"].is_string()) call.origin = input["origin"].get<std::string>();
    const bool bytes = input.contains("bytes") && input["bytes"] == true;
    if (!bytes) call.args_json = std::string(raw_member(text, "args").value_or("{}"));
    pending.add();
    const std::string name = call.command;
    const bool handled = (*core)->dispatcher().invoke(std::move(call), [&output, &pending, n](Reply reply) {
      output.line(reply_line(n, reply.ok, reply.json));
      pending.done();
    });
    if (!handled) {
      output.line(reply_line(n, false, norva::dispatch::failure_json("Command " + name + " not found")));
      pending.done();
    }
  }
  pending.wait_idle();
  (*core)->shutdown();
  return 0;
}
