// updater: check answers the offered update ({version, body, date}) or null; download_and_install
// checks again, downloads, verifies and installs, reporting on the call's channel:
//   {"event":"Started","data":{"contentLength":n|null}}, {"event":"Progress","data":{"chunkLength":n}},
//   {"event":"Finished"}.
// Both run on a blocking thread; one installation at a time.
#include <atomic>
#include <memory>

#include "handler/plugins/core_operations.h"
#include "handler/updater/software_update.h"

namespace norva::handler::plugins {

namespace {

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Without a channel nothing is sent. Null data leaves the data key out, as for Finished, while a
// null inside an object stays: an unknown length is sent as {"contentLength":null}.
void send_event(const std::optional<runtime::Channel>& channel, const char* event, const nlohmann::json& data) {
  if (!channel) return;
  nlohmann::json message = {{"event", event}};
  if (!data.is_null()) message["data"] = data;
  channel->send(dump(message));
}

}  // namespace

void add_updater_operations(PluginOperations& operations) {
  operations.add("plugin:updater|check", [](PluginCall call, runtime::Responder responder) {
    // The job shares ownership of the responder, so it can still reply after this handler has
    // returned.
    auto shared = std::make_shared<runtime::Responder>(std::move(responder));
    call.app.runtime->post_blocking([shared] {
      auto offer = updater::check_for_update(updater::configured_update_settings());
      if (!offer) return shared->fail(failure_value(offer.error()));
      // Two layers: a failed result is an error, while a successful result holding an empty
      // optional means no update is offered.
      if (!*offer) return shared->succeed("null");
      const auto& manifest = **offer;
      shared->succeed(dump({{"version", manifest.version}, {"body", manifest.notes}, {"date", manifest.pub_date}}));
    });
  });

  // One flag for the registered operation and its jobs, kept alive by their captures.
  auto installing = std::make_shared<std::atomic<bool>>(false);
  operations.add("plugin:updater|download_and_install", [installing](PluginCall call, runtime::Responder responder) {
    // Read before the flag is taken, so a malformed channel cannot leave the flag set. An absent
    // channel is no error; the installation then runs without reports.
    auto channel = optional_channel_arg(call, "channel");
    if (!channel) return responder.fail(failure_value(channel.error()));
    // exchange sets the flag and gives its old value in one step, so of two calls arriving
    // together only one sees false and goes on.
    if (installing->exchange(true)) return responder.fail(failure_value("an update is being installed already"));
    auto shared = std::make_shared<runtime::Responder>(std::move(responder));
    const auto folder = call.app.paths->data_dir / "temp" / "update";
    // The channel is copied into the job because call ends with the handler. The event callbacks
    // refer to that copy, which lives as long as the job's closure.
    call.app.runtime->post_blocking([shared, installing, folder, channel = *channel] {
      const updater::InstallEvents events{
          .started =
              [&channel](std::optional<std::uint64_t> length) {
                send_event(channel, "Started", {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json()}});
              },
          .progress = [&channel](std::uint64_t bytes) { send_event(channel, "Progress", {{"chunkLength", bytes}}); },
          .finished = [&channel] { send_event(channel, "Finished", nullptr); },
      };
      auto installed = updater::download_and_install(updater::configured_update_settings(), folder, events);
      // Cleared before the reply, so a page that tries again as soon as it hears of a failure is
      // not refused by its own earlier call.
      installing->store(false);
      if (!installed) return shared->fail(failure_value(installed.error()));
      shared->succeed("null");
    });
  });
}

}  // namespace norva::handler::plugins
