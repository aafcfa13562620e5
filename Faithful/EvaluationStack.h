// The stack of one evaluation of a program: a fixed room on the machine's stack for the usual
// depths, left unconstructed (a program uses a few of its places, and constructing all of them
// would cost more than a short evaluation), and the heap beyond it, so that a program of any
// depth runs. A place is constructed by its first writer; only places below the top are read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace faithful {

template <class T, std::size_t N>
class TEvaluationStack {
 public:
  TEvaluationStack() : at_(room_.at) {}
  TEvaluationStack(const TEvaluationStack&) = delete;
  TEvaluationStack& operator=(const TEvaluationStack&) = delete;

  // Place i (0 first), made room for: places 0 to i - 1 keep their values.
  T& Push(int i) {
    if (std::size_t(i) >= capacity_) [[unlikely]]
      Grow(std::size_t(i));
    return at_[i];
  }
  T& operator[](int i) { return at_[i]; }

 private:
  void Grow(std::size_t used) {
    std::vector<T> bigger(std::max(2 * capacity_, used + 1));
    std::copy(at_, at_ + used, bigger.begin());
    heap_ = std::move(bigger);
    at_ = heap_.data();
    capacity_ = heap_.size();
  }

  union TRoom {
    TRoom() {}
    T at[N];
  } room_;
  std::vector<T> heap_;
  T* at_;
  std::size_t capacity_ = N;
};

}  // namespace faithful
