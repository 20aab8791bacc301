#include "handler/runtime/front_events.h"

#include <vector>

namespace norva::runtime {

FrontEventListeners::ListenerId FrontEventListeners::listen(std::string event, Handler handler) {
  std::lock_guard lock(mutex_);
  const ListenerId id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), std::move(handler)});
  return id;
}

void FrontEventListeners::unlisten(ListenerId id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void FrontEventListeners::deliver(std::string_view event, std::string_view payload_json) {
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, listener] : listeners_) {
      if (listener.event == event) handlers.push_back(listener.handler);
    }
  }
  // Handlers run outside the lock, so that one may unlisten itself.
  for (const auto& handler : handlers) handler(payload_json);
}

}  // namespace norva::runtime
