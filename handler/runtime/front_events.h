// The program's listeners of events that a window sends (the front end emits "abort_download").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace norva::runtime {

class FrontEventListeners {
 public:
  using Handler = std::function<void(std::string_view payload_json)>;
  using ListenerId = std::uint64_t;

  // Registers `handler` for every event `event` from now on; returns the id that unlisten takes.
  ListenerId listen(std::string event, Handler handler);
  void unlisten(ListenerId id);

  // Runs every handler of `event` with the payload; an event without listener is dropped.
  void deliver(std::string_view event, std::string_view payload_json);

 private:
  struct Listener {
    std::string event;
    Handler handler;
  };
  std::mutex mutex_;
  ListenerId next_id_ = 1;
  std::map<ListenerId, Listener> listeners_;
};

}  // namespace norva::runtime
