// Lets the windows' events through now and then while the scan's thread is busy (inside a
// long power, or waiting for a worker): at most once per kBusyPollInterval, through the
// function the platform gave (the backend's ProcessMessagesWhileBusy). Without a function it
// does nothing, as when the program has no windows to keep live.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace controlpanel {

inline constexpr auto kBusyPollInterval = std::chrono::milliseconds(10);

class TEventPump {
 public:
  TEventPump() = default;
  explicit TEventPump(std::function<void()> let_events_through)
      : let_events_through_(std::move(let_events_through)) {}

  bool Active() const { return static_cast<bool>(let_events_through_); }
  // May throw what the events throw (the program's end, headless).
  void Poll() {
    if (!let_events_through_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - polled_ < kBusyPollInterval) return;
    polled_ = now;
    let_events_through_();
  }

 private:
  std::function<void()> let_events_through_;
  std::chrono::steady_clock::time_point polled_ = std::chrono::steady_clock::now();
};

}  // namespace controlpanel
