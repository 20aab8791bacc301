// The one reply of a command call, handed to a body that answers later (after blocking work, or
// when a flag is set) so that no thread waits for it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace norva::runtime {

// A value that is already compact JSON text (a body's answer built by a writer of its own).
struct JsonText {
  std::string text;
};

class Responder {
 public:
  // `deliver(ok, json)` receives the reply: the success value or the failure value as JSON text.
  using Deliver = std::function<void(bool ok, std::string json)>;

  explicit Responder(Deliver deliver) : deliver_(std::move(deliver)) {}
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  // Success with a value written as JSON text ("null" for none).
  void succeed(std::string json) { send(true, std::move(json)); }
  // Failure with a value written as JSON text (a JSON string, or "null").
  void fail(std::string json) { send(false, std::move(json)); }

  // True once the reply has gone; later calls do nothing. A responder dropped without a reply
  // sends nothing (the program is ending).
  bool replied() const { return !deliver_; }

 private:
  void send(bool ok, std::string json) {
    if (!deliver_) return;
    auto deliver = std::move(deliver_);
    deliver_ = nullptr;
    deliver(ok, std::move(json));
  }
  Deliver deliver_;
};

}  // namespace norva::runtime
