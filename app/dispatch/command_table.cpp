/*
 * Looks a command up by name, picks the thread its body runs on and makes sure that at most one
 * reply goes out. invoke() either runs the row at once or posts it; both ways lead to run(), which
 * parses the arguments, builds the per-call handle and starts the row's runner under answer_once.
 * Posted tasks point back into the table, so it must outlive them and its rows must stay put.
 */
#include "app/dispatch/command_table.h"

#include <stdexcept>

#include "handler/logger/logger.h"

namespace norva::dispatch {

std::string failure_json(std::string_view text) {
  std::string json;
  codec::append_json_string(json, text);
  return json;
}

CommandTable::CommandTable(std::shared_ptr<runtime::TaskRuntime> runtime, runtime::AppHandle app)
    : runtime_(std::move(runtime)), app_(std::move(app)) {}

void CommandTable::add_entry(std::string name, Entry entry) {
  // emplace leaves the first row in place when the name is taken, and the throw reports it.
  if (!entries_.emplace(std::move(name), std::move(entry)).second) {
    throw std::logic_error("a command is in the table twice");
  }
}

std::vector<CommandTable::RowInfo> CommandTable::rows() const {
  std::vector<RowInfo> rows;
  for (const auto& [name, entry] : entries_) rows.push_back({name, entry.kind, entry.keys});
  return rows;
}

bool CommandTable::invoke(Call call, ReplyFn reply) {
  const auto found = entries_.find(std::string_view(call.command));
  if (found == entries_.end()) return false;
  // Tested after the lookup, so an unknown name still returns false once the table is stopped.
  if (stopped_) return true;
  const Entry& entry = found->second;
  if (entry.kind == Kind::sync) {
    run(entry, call, std::move(reply));
    return true;
  }
  // The entry is held by reference: map elements keep their address, and rows are not removed.
  auto task = [this, &entry, call = std::move(call), reply = std::move(reply)]() mutable {
    run(entry, call, std::move(reply));
  };
  if (entry.kind == Kind::file_work) {
    runtime_->post_blocking(std::move(task));
  } else if (entry.kind == Kind::folder_walk) {
    runtime_->post_folder_walk(std::move(task));
  } else {
    runtime_->post(std::move(task));
  }
  return true;
}

void CommandTable::run(const Entry& entry, const Call& call, ReplyFn reply) const {
  codec::Json parsed;
  std::string syntax_error;
  const codec::Json* object = nullptr;
  if (call.args_json) {
    // Read as the text road reads JSON, so that number classes are those of the record rules
    // (-0 and integers beyond 64 bits are floats).
    auto read = codec::read_text<codec::Json>(*call.args_json);
    if (read) {
      parsed = std::move(read).value();
      object = &parsed;
    } else {
      syntax_error = read.error();
    }
  }
  runtime::AppHandle app = app_;
  app.window_label = call.window_label;
  // A bytes payload leaves both pointers null; broken JSON leaves just the object null.
  // payload_failure picks its wording from this.
  const CallArgs args{call.command, object, syntax_error.empty() ? nullptr : &syntax_error, &app};
  answer_once(call.command, std::move(reply), [&](runtime::Responder responder) { entry.run(args, std::move(responder)); });
}

void answer_once(std::string_view command, ReplyFn reply, const std::function<void(runtime::Responder)>& work) {
  // Shared with the handler below, so that a call whose work throws still gets its one reply.
  struct Once {
    std::atomic<bool> sent{false};
    ReplyFn reply;
  };
  auto once = std::make_shared<Once>();
  once->reply = std::move(reply);
  runtime::Responder responder([once](bool ok, std::string json) {
    // exchange returns the old value, so the first answer sees false and is sent, while a later
    // one, from whatever thread, sees true and is dropped.
    if (!once->sent.exchange(true)) once->reply(Reply{ok, std::move(json)});
  });
  try {
    work(std::move(responder));
  } catch (const std::exception& failure) {
    // Bodies answer failures as values; an exception here is a fault of the program.
    handler::logger::log_message(handler::logger::Level::error,
                                 "command " + std::string(command) + " failed: " + failure.what());
    if (!once->sent.exchange(true)) once->reply(Reply{false, failure_json(failure.what())});
  }
}

}  // namespace norva::dispatch
