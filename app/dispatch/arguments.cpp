/*
 * Supplies the failure text for calls without a readable argument object, and turns channel texts
 * into channels. A channel argument is first read as an ordinary string, so a missing object fails
 * there, before the format is looked at.
 */
#include "app/dispatch/arguments.h"

#include <charconv>

namespace norva::dispatch {

Error payload_failure(const CallArgs& call, std::string_view key) {
  // Broken JSON also leaves the object null, so this case must be told apart before the bytes
  // wording is used.
  if (call.syntax_error != nullptr) return codec::invalid_argument(call.command, key, *call.syntax_error);
  return codec::invalid_argument(call.command, key,
                                 "command " + std::string(call.command) + " expected a value for key " +
                                     std::string(key) + " but the IPC call used a bytes payload");
}

std::optional<std::uint64_t> parse_channel_text(std::string_view text) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  // Digits only: from_chars takes no sign or blank for an unsigned type, and must use every character.
  const std::string_view digits = text.substr(kPrefix.size());
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // "__CHANNEL__:7" gives 7. An empty number or one beyond 64 bits sets the error, and "7x" stops
  // before the end.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

Result<runtime::Channel> ChannelArg::decode(const CallArgs& call) const {
  auto text = JsonArg<std::string>{key}.decode(call);
  if (!text) return make_error(text.error());
  const auto id = parse_channel_text(*text);
  if (!id) {
    return make_error("invalid channel value `" + *text + "`, expected a string in the `__CHANNEL__:ID` format");
  }
  // The id is not looked up here; the channel just pairs it with the application's events.
  return runtime::Channel{*id, call.app->events};
}

}  // namespace norva::dispatch
