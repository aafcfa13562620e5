// The tasks of one plan of the scan: the lines of points it will evaluate, split into tasks
// (blocks of points, or single points), kept in a ring of line slots, taken by the workers and
// the scan's thread, and the loop a worker runs over them.
//
// A task is free, taken (one thread evaluates it) or done (its values are in, published with
// a sequentially consistent store; a failed point holds kFailed). A worker evaluates aside and
// then puts its values in (writing), unless the scan's thread has taken the task over from it
// meanwhile (stolen), which it does with a cheap block rather than wait for a worker that
// the system may have stopped for milliseconds: only one thread ever writes a task's values.
// Workers take tasks in order, from past `floor` (what the scan's thread keeps for itself) up to
// `limit` (how far ahead the scan lets them go). The plan is shared: workers hold it for as long as
// they run.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "BatchEvaluator.h"
#include "ScanPlan.h"
#include "ThreadPool.h"

namespace controlpanel {

inline constexpr std::size_t kBlockPoints = 32;

// What a line holds where no value is: a point whose evaluation fails holds kFailed; a point
// that could not be evaluated at all (a worker out of memory) holds kUnknown, a NaN of another
// payload, so that a scan that takes failures for values (undefined points) still evaluates it.
inline constexpr double kFailed = __builtin_nan("");
inline constexpr double kUnknown = __builtin_nan("1");
inline bool IsUnknown(double v) {
  return std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(kUnknown);
}
inline constexpr std::size_t kCacheLine = 64;
// Lines kept at once: the scan's two and those the workers have gone on to.
inline constexpr std::uint32_t kLineSlots = 16;

// Where a task stands.
inline constexpr std::uint8_t kFree = 0;
inline constexpr std::uint8_t kTaken = 1;    // a thread evaluates it
inline constexpr std::uint8_t kDone = 2;     // its values are in
inline constexpr std::uint8_t kWriting = 3;  // a worker puts the values it found in
inline constexpr std::uint8_t kStolen = 4;   // the scan's thread took it over from a worker

// A wait first spins this many times, giving up the core after the first few in case the
// thread it waits for needs it: most waits are for a block that is nearly done.
inline constexpr int kSpins = 300;
inline constexpr int kPauses = 50;
inline void Spin(int spin) {
  if (spin < kPauses)
    __builtin_ia32_pause();
  else
    std::this_thread::yield();
}

struct alignas(kCacheLine) TCacheLine {
  double values[kCacheLine / sizeof(double)];
};
static_assert(kBlockPoints * sizeof(double) % kCacheLine == 0);

// The values of one line.
class TLineValues {
 public:
  explicit TLineValues(std::size_t size)
      : lines_((size * sizeof(double) + kCacheLine - 1) / kCacheLine) {}
  double* Data() { return lines_.empty() ? nullptr : lines_.front().values; }

 private:
  std::vector<TCacheLine> lines_;
};

// One plan: the window's rows and the scan's lines from one column on, split into tasks, the
// values found, and where each task stands. Shared by the scan's thread and the workers; a
// worker holds it for as long as it runs.
struct TPlan {
  TPlan(std::span<const graph2d::TPostfixItem> program, const graph2d::TVariableView& variables)
      : evaluator(program, variables) {}

  graph2d::TBatchEvaluator evaluator;
  TRowPlan rows;
  TScanLines lines;
  std::uint32_t task_points = kBlockPoints;
  std::uint32_t blocks = 0;  // tasks per line
  std::vector<std::uint32_t> task_line, task_block;
  std::vector<std::uint32_t> task_of;     // by line, then block
  std::vector<std::uint32_t> first_task;  // by line
  // By line slot, one value per Y; a point whose evaluation fails holds a NaN, which no
  // evaluation that succeeds gives. With blocks, each block starts a cache line of its own,
  // so that the scan's thread reading one block and a worker writing the next never share one.
  std::vector<TLineValues> values;
  std::unique_ptr<std::atomic<std::uint8_t>[]> state;  // by task
  // What changes while the plan runs lies on cache lines apart from the fields above, which
  // every thread reads for every task, and apart from each other by who writes it: a line
  // that one core writes and another reads moves between their caches at each write.
  // Written by the workers as they finish tasks:
  alignas(kCacheLine) std::atomic<std::uint64_t> evaluated{0};  // points of the tasks done here
  // Written by the workers as they take tasks:
  alignas(kCacheLine) std::atomic<std::uint32_t> next{0};  // no task below it is free
  // Written by the scan's thread as it lets the workers go on:
  alignas(kCacheLine) std::atomic<std::uint32_t> limit{0};  // tasks from here on wait
  // Workers take only tasks past the one the scan's thread needs now, which it evaluates
  // itself when nobody has taken it: a worker starts only on work ahead.
  std::atomic<std::uint32_t> floor{0};
  // Written by the scan's thread when it sleeps waiting, read at every task finished:
  alignas(kCacheLine) std::atomic<bool> waiting{false};
  // Where threads sleep:
  alignas(kCacheLine) std::mutex mutex;
  std::condition_variable work, finished;
  std::atomic<int> idle{0};
  std::atomic<int> started{0};  // workers that have begun

  std::uint32_t Tasks() const { return static_cast<std::uint32_t>(task_line.size()); }
  std::size_t From(std::uint32_t task) const { return std::size_t(task_block[task]) * task_points; }
  std::size_t Size(std::uint32_t task) const {
    return std::min(From(task) + task_points, rows.ys.size()) - From(task);
  }
  double* Slot(std::uint32_t task) {
    return values[task_line[task] % kLineSlots].Data() + From(task);
  }
  bool Done(std::uint32_t task) const { return state[task].load() == kDone; }
  bool Claim(std::uint32_t task) {
    std::uint8_t free = kFree;
    return state[task].compare_exchange_strong(free, kTaken);
  }
  // For the scan's thread: takes over a task a worker evaluates and has not begun to put in.
  bool Steal(std::uint32_t task) {
    std::uint8_t taken = kTaken;
    return state[task].compare_exchange_strong(taken, kStolen);
  }
  bool Available() const { return std::max(next.load(), floor.load()) < limit.load(); }
  // Takes the first free task below the limit, for a worker.
  bool Take(std::uint32_t& task) {
    for (;;) {
      task = next.load();
      const std::uint32_t ahead = std::max(task, floor.load());
      if (ahead >= limit.load()) return false;
      if (ahead != task) {
        next.compare_exchange_weak(task, ahead);
        continue;
      }
      if (!next.compare_exchange_weak(task, task + 1)) continue;
      if (Claim(task)) return true;  // else the scan's thread has it
    }
  }
  void Schedule();
  // For the thread that claimed or stole the task: evaluates it in place.
  void Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch);
  // For a worker: evaluates the task aside and puts the values in unless the task was stolen;
  // false when stopped first (the task then stays taken, unused).
  bool EvaluateAside(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch,
                     const std::atomic<bool>* stop);
  void Publish(std::uint32_t task);
  // A worker's loop: takes tasks while there are any, sleeps while there are none, and
  // returns once stopped.
  static void Work(const std::shared_ptr<TPlan>& plan, const platform::TStopToken& stop);
  // Wakes the sleeping workers to look again (at a stop, or a plan given up).
  void Wake();
};

}  // namespace controlpanel
