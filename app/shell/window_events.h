// The shell's EventSink: events and channel messages from any thread are posted to the main thread
// and delivered there, in the order they were posted, to the windows' bridges.
#pragma once

#include <QObject>
#include <vector>

#include "app/shell/bridge.h"
#include "handler/event_sink.h"

namespace norva::shell {

class WindowEvents : public QObject, public EventSink {
  Q_OBJECT

 public:
  explicit WindowEvents(QObject* parent = nullptr) : QObject(parent) {}

  // Main thread. The bridge must outlive this object's deliveries.
  void add_bridge(Bridge* bridge) { bridges_.push_back(bridge); }
  // Main thread: later deliveries reach no window (the shell is going away).
  void clear_bridges() { bridges_.clear(); }

  // Called on the main thread: delivered before the call returns. From another thread: queued on the
  // main thread's event loop; once that loop has ended the delivery is dropped.
  void emit(std::string_view event, std::string payload_json) override;
  // Delivered to the window whose page made the channel; an id no window made is dropped.
  void send_channel(std::uint64_t channel_id, std::string message_json) override;

 private:
  template <typename F>
  void on_main_thread(F&& deliver);

  std::vector<Bridge*> bridges_;
};

}  // namespace norva::shell
