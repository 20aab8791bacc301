// The command table: every command's name, kind, argument row and body, and the dispatcher over it.
// Rows are added once, before the first call; the table does not change afterwards.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "app/dispatch/arguments.h"
#include "app/dispatch/dispatcher.h"
#include "config/codec/codec.h"
#include "handler/runtime/responder.h"
#include "handler/runtime/task_runtime.h"

namespace norva::dispatch {

// sync: runs inside invoke() on the caller's thread. async: a task on a command worker; its body
// must be quick or hand its waiting elsewhere. file_work: a task whose body does blocking file work
// (walks, copies, reads and writes of files): it runs on the blocking pool, so that no command waits
// for a command worker behind another command's file work. folder_walk: file work that walks a whole
// tree; a few walks run at once and the others wait in their queue, so that walks never take every
// thread of the blocking pool from quick file reads.
enum class Kind { sync, async, file_work, folder_walk };

// A body's value as the reply's JSON text.
template <class T>
std::string reply_json(const T& value) {
  if constexpr (std::is_same_v<T, runtime::JsonText>) {
    return value.text;
  } else if constexpr (std::is_same_v<T, std::monostate>) {
    return "null";
  } else {
    return codec::to_compact(value);
  }
}

// A failure text as the reply's JSON string.
std::string failure_json(std::string_view text);

template <class T>
void reply_with(runtime::Responder& responder, T&& outcome) {
  using V = std::remove_cvref_t<T>;
  if constexpr (requires { outcome.ok(); outcome.error(); }) {
    if (!outcome.ok()) {
      responder.fail(failure_json(outcome.error()));
    } else if constexpr (std::is_same_v<V, Result<void>>) {
      responder.succeed("null");
    } else {
      responder.succeed(reply_json(outcome.value()));
    }
  } else {
    responder.succeed(reply_json(outcome));
  }
}

// Runs `work` with a Responder that passes its one answer to `reply`. When `work` throws, the failure
// is logged as "command <command> failed: <what>" and answered with its text, unless an answer went
// out already.
void answer_once(std::string_view command, ReplyFn reply, const std::function<void(runtime::Responder)>& work);

// Runs a body with its decoded arguments. A body that takes a Responder after its arguments answers
// through it (now or later, from any thread); any other body's return value is the answer
// (void: null; Result<T>: the value or the error text; T: the value).
template <class Body, class... V>
void run_body(const Body& body, runtime::Responder responder, V&&... values) {
  if constexpr (std::is_invocable_v<const Body&, V..., runtime::Responder>) {
    body(std::forward<V>(values)..., std::move(responder));
  } else if constexpr (std::is_void_v<std::invoke_result_t<const Body&, V...>>) {
    body(std::forward<V>(values)...);
    responder.succeed("null");
  } else {
    reply_with(responder, body(std::forward<V>(values)...));
  }
}

class CommandTable final : public Dispatcher {
 public:
  // `app` is the application handle given to bodies (its window label is set per call).
  CommandTable(std::shared_ptr<runtime::TaskRuntime> runtime, runtime::AppHandle app);

  // Adds a row: its arguments are decoded in the given order, the first failure is the reply and
  // the body does not run. Synchronous rows run inside invoke(); the others in a task.
  template <class Body, class... Args>
  void add(std::string name, Kind kind, Body body, Args... args);

  bool invoke(Call call, ReplyFn reply) override;

  // Calls arriving afterwards are accepted and never answered (the program is ending).
  void stop() { stopped_ = true; }

  // The application handle given to bodies (without a window label), for bodies whose row takes no
  // handle argument but that run their work on the program's pools.
  const runtime::AppHandle& program_handle() const { return app_; }

  struct RowInfo {
    std::string name;
    Kind kind;
    std::vector<std::string> keys;
  };
  std::vector<RowInfo> rows() const;

 private:
  using Runner = std::function<void(const CallArgs&, runtime::Responder)>;
  struct Entry {
    Kind kind;
    std::vector<std::string> keys;
    Runner run;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  void add_entry(std::string name, Entry entry);
  void run(const Entry& entry, const Call& call, ReplyFn reply) const;

  std::shared_ptr<runtime::TaskRuntime> runtime_;
  runtime::AppHandle app_;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
  std::atomic<bool> stopped_{false};
};

template <class Body, class... Args>
void CommandTable::add(std::string name, Kind kind, Body body, Args... args) {
  Runner runner = [body = std::move(body), specs = std::make_tuple(std::move(args)...)](
                      const CallArgs& call, runtime::Responder responder) {
    std::tuple<std::optional<typename Args::value_type>...> values;
    std::string failure;
    auto decode_one = [&](const auto& spec, auto& slot) {
      auto decoded = spec.decode(call);
      if (!decoded) {
        failure = decoded.error();
        return false;
      }
      slot.emplace(std::move(decoded).value());
      return true;
    };
    const bool decoded = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (decode_one(std::get<I>(specs), std::get<I>(values)) && ...);
    }(std::index_sequence_for<Args...>{});
    if (!decoded) {
      responder.fail(failure_json(failure));
      return;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      run_body(body, std::move(responder), std::move(*std::get<I>(values))...);
    }(std::index_sequence_for<Args...>{});
  };
  add_entry(std::move(name), Entry{kind, {std::string(args.key)...}, std::move(runner)});
}

}  // namespace norva::dispatch
