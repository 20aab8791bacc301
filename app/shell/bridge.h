// The object a window's page talks to over its QWebChannel. Everything crosses as JSON text, never
// as QJsonValue, so 64-bit integers, 1 versus 1.0 and key order arrive as they were written.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/dispatch/dispatcher.h"

namespace norva::shell {

struct BridgeHooks {
  dispatch::Dispatcher* dispatcher = nullptr;
  // An event the page sends to the program ("abort_download").
  std::function<void(std::string event, std::string payload_json)> front_event;
  // True while the window shows a page of the program's own origin; events from any other page are
  // dropped.
  std::function<bool()> page_is_own_origin;
  // The origin of the window's page ("app://norva"), handed to the dispatcher with every call (which
  // refuses the calls of other origins).
  std::function<std::string()> page_origin;
};

class Bridge : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString label READ label CONSTANT)
  // The page numbers its progress channels from here, so ids never clash between windows.
  Q_PROPERTY(QString channelBase READ channel_base_text CONSTANT)

 public:
  Bridge(QString label, std::uint64_t channel_base, BridgeHooks hooks, QObject* parent = nullptr);

  QString label() const { return label_; }
  std::uint64_t channel_base() const { return channel_base_; }
  QString channel_base_text() const { return QString::number(channel_base_); }
  // True when the channel id was handed out by this window's page.
  bool owns_channel(std::uint64_t channel_id) const;
  // Attaches the command dispatcher once the core runs; calls made before are dispatched now.
  void set_dispatcher(dispatch::Dispatcher* dispatcher);

  // Main thread only.
  void deliver_event(const QString& name, const QString& payload_json) { Q_EMIT eventEmitted(name, payload_json); }
  void deliver_channel_message(std::uint64_t channel_id, const QString& message_json) {
    Q_EMIT channelMessage(QString::number(channel_id), message_json);
  }

 public Q_SLOTS:
  // One command call. `args_json` is the argument value as JSON text; with `bytes` the call carried
  // a byte body and `args_json` is ignored. The one reply comes through reply(call_id, ...), also
  // for arguments that are no JSON; only a call without id gets none.
  void invoke(const QString& call_id, const QString& command, const QString& args_json, bool bytes);
  // An event from the page to the program.
  void emitEvent(const QString& event, const QString& payload_json);

 Q_SIGNALS:
  void reply(const QString& call_id, bool ok, const QString& json);
  void eventEmitted(const QString& name, const QString& payload_json);
  void channelMessage(const QString& channel_id, const QString& message_json);

 private:
  void send_reply(const QString& call_id, bool ok, std::string json);

  QString label_;
  std::uint64_t channel_base_;
  BridgeHooks hooks_;
  // Calls that came before the core was attached (set_dispatcher), in order.
  std::vector<std::tuple<QString, QString, QString, bool>> early_calls_;
};

// Channel ids of the page of window `index` start at (index + 1) * kChannelBlock.
inline constexpr std::uint64_t kChannelBlock = std::uint64_t{1} << 40;

// A JSON string holding `text` (invalid UTF-8 replaced).
std::string json_string(const std::string& text);

}  // namespace norva::shell
