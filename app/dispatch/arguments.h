// The argument kinds of the command rows. Each kind has a `key`, a `value_type` and
// `decode(const CallArgs&)`, which yields the value or the complete failure text of the reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/dispatch/path_texts.h"
#include "config/codec/codec.h"
#include "config/result.h"
#include "handler/runtime/app_handle.h"
#include "settings_store/lang.h"

namespace norva::dispatch {

// What the decoders see of one call.
struct CallArgs {
  std::string_view command;
  const codec::Json* object = nullptr;        // the parsed argument value; null for a byte body
  const std::string* syntax_error = nullptr;  // set when the argument text is not JSON
  const runtime::AppHandle* app = nullptr;
};

// "command <c> expected a value for key <k> but the IPC call used a bytes payload", as the reason
// of an "invalid args" failure; also used for argument text that is not JSON.
Error payload_failure(const CallArgs& call, std::string_view key);

// A value read from the argument object under `key` by its codec (optional types: an absent key
// or null is none).
template <class T>
struct JsonArg {
  using value_type = T;
  std::string_view key;
  Result<T> decode(const CallArgs& call) const {
    if (call.object == nullptr) return payload_failure(call, key);
    return codec::read_argument<T>(*call.object, call.command, key);
  }
};

template <class T>
constexpr JsonArg<T> arg(std::string_view key) {
  return JsonArg<T>{key};
}

// A value that carries paths, read like JsonArg; refused when a path text holds NUL (see
// path_texts.h), with "invalid args `<key>` for command `<c>`: the path holds a NUL character".
template <class T>
struct PathArg {
  using value_type = T;
  std::string_view key;
  Result<T> decode(const CallArgs& call) const {
    auto value = JsonArg<T>{key}.decode(call);
    if (value && holds_nul_path(*value)) return codec::invalid_argument(call.command, key, "the path holds a NUL character");
    return value;
  }
};

template <class T>
constexpr PathArg<T> path_arg(std::string_view key) {
  return PathArg<T>{key};
}

// The application handle, under the key appHandle: supplied for the invoking window; nothing is read.
struct AppHandleArg {
  using value_type = runtime::AppHandle;
  std::string_view key = "appHandle";
  Result<runtime::AppHandle> decode(const CallArgs& call) const { return *call.app; }
};

// The language state, under the key state: the program's one Lang; nothing is read.
struct LanguageStateArg {
  using value_type = settings_store::Lang*;
  std::string_view key = "state";
  Result<settings_store::Lang*> decode(const CallArgs&) const { return &settings_store::language_state(); }
};

// A progress channel: a text "__CHANNEL__:" followed by the decimal id of the page's callback.
// A text of another form fails with
// "invalid channel value `<text>`, expected a string in the `__CHANNEL__:ID` format".
struct ChannelArg {
  using value_type = runtime::Channel;
  std::string_view key = "channel";
  Result<runtime::Channel> decode(const CallArgs& call) const;
};

// The id of a "__CHANNEL__:<id>" text; none for any other text.
std::optional<std::uint64_t> parse_channel_text(std::string_view text);

}  // namespace norva::dispatch
