// Where the back end's events and channel messages go. The desktop shell posts them to the main
// thread and delivers them to every window in order; tests record them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace norva {

class EventSink {
 public:
  virtual ~EventSink() = default;

  // Delivers an event with its payload (compact JSON text) to every window. Safe from any thread;
  // events posted by one thread arrive in the order they were posted.
  virtual void emit(std::string_view event, std::string payload_json) = 0;

  // Sends one message (compact JSON text) to a progress channel the front end created
  // (the number after "__CHANNEL__:"). Safe from any thread; ordered like emit.
  virtual void send_channel(std::uint64_t channel_id, std::string message_json) = 0;
};

}  // namespace norva
