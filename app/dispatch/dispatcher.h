// The command dispatcher: matches a command name against the table, decodes the arguments, runs
// the body (synchronous commands on the calling thread, asynchronous ones on the task pool) and
// replies exactly once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norva::dispatch {

// The origin of the program's own pages; a call from any other origin is a remote page's.
inline constexpr std::string_view kOwnOrigin = "app://norva";

struct Call {
  std::string command;                   // the name exactly as the front end sent it
  std::optional<std::string> args_json;  // the argument object as JSON text; empty for a byte body
  std::string window_label;              // the invoking window: "main" or "loginScreen"
  std::string origin{kOwnOrigin};        // the origin of the invoking page
};

struct Reply {
  bool ok = false;
  std::string json;  // compact JSON text of the value (ok) or of the failure value (not ok)
};

// Called exactly once per accepted call. Synchronous commands reply before invoke() returns;
// asynchronous ones reply later from a pool thread, in the order their tasks end.
using ReplyFn = std::function<void(Reply)>;

class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  // False (and no reply) when the name is not in the table: the bridge then answers
  // "Command {} not found" with the name as sent.
  virtual bool invoke(Call call, ReplyFn reply) = 0;
};

}  // namespace norva::dispatch
