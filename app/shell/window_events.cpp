/*
 * Hands events and channel messages to the registered bridges on the thread this object lives in.
 * emit and send_channel pack their data into a closure, which on_main_thread runs at once or
 * queues.
 */
#include "app/shell/window_events.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

namespace norva::shell {

template <typename F>
void WindowEvents::on_main_thread(F&& deliver) {
  if (QThread::currentThread() == thread()) {
    deliver();
    return;
  }
  QMetaObject::invokeMethod(this, std::forward<F>(deliver), Qt::QueuedConnection);
}

void WindowEvents::emit(std::string_view event, std::string payload_json) {
  // event is only a view of the caller's memory, which may be gone when a queued delivery runs, so
  // the closure owns copies.
  on_main_thread([this, name = QString::fromUtf8(event.data(), static_cast<qsizetype>(event.size())),
                  payload = QString::fromStdString(payload_json)] {
    for (Bridge* bridge : bridges_) bridge->deliver_event(name, payload);
  });
}

void WindowEvents::send_channel(std::uint64_t channel_id, std::string message_json) {
  on_main_thread([this, channel_id, message = QString::fromStdString(message_json)] {
    for (Bridge* bridge : bridges_) {
      if (bridge->owns_channel(channel_id)) bridge->deliver_channel_message(channel_id, message);
    }
  });
}

}  // namespace norva::shell
