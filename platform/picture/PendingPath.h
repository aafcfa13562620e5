// The path of a temporary file, handed from the thread that writes it to a signal or console
// handler that removes it when the process is interrupted. The handler may run on any thread at
// any moment (a POSIX signal goes to any thread of the process, Windows runs console handlers
// on a thread of their own), so the path lives in a fixed buffer that is never reallocated, and
// one lock-free atomic says who may touch it: the writer while the slot is not published, the
// handler once it has claimed it. That is all a handler may use.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

namespace platform::picture {

template <typename Char, std::size_t Capacity>
class TPendingPath {
 public:
  // Writer: makes path the one a handler would remove. False, and nothing published, when the
  // path does not fit, another write has the slot, or a handler has claimed it (the process is
  // ending): that file is then simply not removed by a handler.
  bool Publish(std::basic_string_view<Char> path) {
    if (path.size() >= Capacity) return false;
    int idle = kIdle;
    if (!state_.compare_exchange_strong(idle, kWriting)) return false;
    path.copy(text_, path.size());
    text_[path.size()] = Char(0);
    state_.store(kPublished);
    return true;
  }

  // Writer, after a Publish that succeeded: the file is gone or has its final name. When a
  // handler has claimed the path meanwhile, the slot stays with it.
  void Withdraw() {
    int published = kPublished;
    state_.compare_exchange_strong(published, kIdle);
  }

  // Handler: the published path, null-terminated, or nullptr when there is none. The claim
  // lasts until the process ends, so the text is never rewritten under the handler.
  const Char* Claim() {
    int published = kPublished;
    return state_.compare_exchange_strong(published, kClaimed) ? text_ : nullptr;
  }

 private:
  enum : int { kIdle, kWriting, kPublished, kClaimed };
  static_assert(std::atomic<int>::is_always_lock_free, "a handler may use only lock-free atomics");

  std::atomic<int> state_{kIdle};
  Char text_[Capacity] = {};
};

}  // namespace platform::picture
