// An unbounded channel of many senders and one receiver that ends when its last sender is gone:
// sending never waits, and the receiver takes every message sent before it learns of the end.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace norva::runtime {

template <class T>
class ClosingChannel {
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_gone = false;
  };

 public:
  class Sender {
   public:
    Sender() = default;
    Sender(const Sender& other) : state_(other.state_) { join(); }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
      std::swap(state_, other.state_);
      return *this;
    }
    ~Sender() { reset(); }

    // Queues the message; false (the message dropped) when the receiver is gone or this sender
    // was released.
    bool send(T message) const {
      if (!state_) return false;
      {
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return false;
        state_->queue.push_back(std::move(message));
      }
      state_->changed.notify_one();
      return true;
    }

    // Gives this sender up; the channel ends when no other is left.
    void reset() {
      if (!state_) return;
      bool last = false;
      {
        std::lock_guard lock(state_->mutex);
        last = --state_->senders == 0;
      }
      if (last) state_->changed.notify_all();
      state_.reset();
    }

    explicit operator bool() const { return state_ != nullptr; }

   private:
    friend class ClosingChannel;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) { join(); }
    void join() {
      if (!state_) return;
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    ~Receiver() {
      if (!state_) return;
      std::lock_guard lock(state_->mutex);
      state_->receiver_gone = true;
      state_->queue.clear();
    }

    // The next message; none once every sender is gone and the queue is empty.
    std::optional<T> receive() {
      std::unique_lock lock(state_->mutex);
      state_->changed.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
      if (state_->queue.empty()) return std::nullopt;
      T message = std::move(state_->queue.front());
      state_->queue.pop_front();
      return message;
    }

   private:
    friend class ClosingChannel;
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  static std::pair<Sender, Receiver> open() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

}  // namespace norva::runtime
