#include "app/shell/bridge.h"

#include <QMetaObject>
#include <QThread>
#include <nlohmann/json.hpp>
#include <utility>

#include "config/codec/text_reader.h"
#include "handler/logger/logger.h"

namespace norva::shell {

namespace {

using handler::logger::Level;
using handler::logger::log_message;

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

std::string json_string(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Bridge::Bridge(QString label, std::uint64_t channel_base, BridgeHooks hooks, QObject* parent)
    : QObject(parent), label_(std::move(label)), channel_base_(channel_base), hooks_(std::move(hooks)) {}

bool Bridge::owns_channel(std::uint64_t channel_id) const {
  return channel_id >= channel_base_ && channel_id - channel_base_ < kChannelBlock;
}

void Bridge::set_dispatcher(dispatch::Dispatcher* dispatcher) {
  hooks_.dispatcher = dispatcher;
  auto calls = std::move(early_calls_);
  early_calls_.clear();
  for (auto& [call_id, command, args_json, bytes] : calls) invoke(call_id, command, args_json, bytes);
}

void Bridge::invoke(const QString& call_id, const QString& command, const QString& args_json, bool bytes) {
  if (call_id.isEmpty()) {
    log_message(Level::error, "调用" + utf8(command) + "缺少调用编号，已丢弃");
    return;
  }
  std::string args = bytes ? std::string() : utf8(args_json);
  // The form only: the dispatcher reads the arguments once, as the command decodes them. A call
  // whose arguments are no JSON (or nest too deep) is answered here, whatever its command takes.
  if (!bytes) {
    codec::TextReader reader(args);
    if (!reader.skip_value() || !reader.finish()) {
      const std::string reason = reader.failure().text();
      log_message(Level::error, "调用" + utf8(command) + "的参数不是JSON: " + reason);
      send_reply(call_id, false, json_string("invalid args for command `" + utf8(command) + "`: " + reason));
      return;
    }
  }
  if (!hooks_.dispatcher) {
    early_calls_.emplace_back(call_id, command, args_json, bytes);
    return;
  }
  dispatch::Call call{utf8(command), bytes ? std::nullopt : std::optional<std::string>(std::move(args)),
                      utf8(label_)};
  // The dispatcher refuses calls of pages of other origins.
  if (hooks_.page_origin) call.origin = hooks_.page_origin();
  // Bridges live as long as the shell, which outlives the core's tasks: a late reply from a pool
  // thread always finds this object.
  const bool known = hooks_.dispatcher->invoke(std::move(call), [this, call_id](dispatch::Reply r) {
    send_reply(call_id, r.ok, std::move(r.json));
  });
  if (!known) send_reply(call_id, false, json_string("Command " + utf8(command) + " not found"));
}

void Bridge::emitEvent(const QString& event, const QString& payload_json) {
  if (hooks_.page_is_own_origin && !hooks_.page_is_own_origin()) {
    log_message(Level::error, "来自其他来源页面的事件" + utf8(event) + "已丢弃");
    return;
  }
  std::string payload = utf8(payload_json);
  if (!nlohmann::json::accept(payload)) {
    log_message(Level::error, "事件" + utf8(event) + "的数据不是JSON，已丢弃");
    return;
  }
  if (hooks_.front_event) hooks_.front_event(utf8(event), std::move(payload));
}

void Bridge::send_reply(const QString& call_id, bool ok, std::string json) {
  QString text = QString::fromStdString(json);
  if (QThread::currentThread() == thread()) {
    Q_EMIT reply(call_id, ok, text);
    return;
  }
  QMetaObject::invokeMethod(
      this, [this, call_id, ok, text] { Q_EMIT reply(call_id, ok, text); }, Qt::QueuedConnection);
}

}  // namespace norva::shell
