#include "FastPath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "BatchEvaluator.h"
#include "ScanPlan.h"

namespace controlpanel {
namespace {

using std::chrono::steady_clock;

constexpr std::size_t kCacheLine = 64;
// Lines kept at once: the scan's two and those the workers have gone on to.
constexpr std::uint32_t kLineSlots = 16;
// A wait first spins this many times, giving up the core after the first few in case the
// thread it waits for needs it: most waits are for a block that is nearly done.
constexpr int kSpins = 300;
constexpr int kPauses = 50;

void Spin(int spin) {
  if (spin < kPauses)
    __builtin_ia32_pause();
  else
    std::this_thread::yield();
}
// How long the scan's thread sleeps at a time while it waits for a worker: a wake-up normally
// ends it sooner.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// Workers are woken when there is work, and see a cancel within this.
constexpr auto kIdleSlice = std::chrono::milliseconds(2);
// Handing a block to another core costs about a microsecond, mostly in moving its values
// between the cores' caches; blocks that take less than this to evaluate are not worth it.
constexpr auto kWorthSharing = std::chrono::nanoseconds(2000);
// With costly points, the workers leave the scan's thread this many points from the one it
// needs: it evaluates those itself while they work further ahead, so that neither waits for
// the other in step.
constexpr std::uint32_t kOwnPoints = 4;
// The scan's thread times this many blocks of its own before it decides.
constexpr std::uint32_t kTimedTasks = 4;

// Where a task stands.
constexpr std::uint8_t kFree = 0;
constexpr std::uint8_t kTaken = 1;  // a thread evaluates it
constexpr std::uint8_t kDone = 2;   // its values are in

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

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
  TPlan(const graph2d::TPostfixProgram& program, const graph2d::TVariableView& variables)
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
  std::atomic<std::uint64_t> evaluated{0};             // points of the tasks done here
  std::mutex mutex;
  std::condition_variable work, finished;
  std::atomic<int> idle{0};
  std::atomic<bool> waiting{false};
  // Each on a cache line of its own: the scan's thread writes them while workers read.
  alignas(kCacheLine) std::atomic<std::uint32_t> next{0};   // no task below it is free
  alignas(kCacheLine) std::atomic<std::uint32_t> limit{0};  // tasks from here on wait
  // Workers take only tasks past the one the scan's thread needs now, which it evaluates
  // itself when nobody has taken it: a worker starts only on work ahead.
  std::atomic<std::uint32_t> floor{0};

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
  bool Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch,
                const std::atomic<bool>* stop);
  void Publish(std::uint32_t task);
  static void Work(const std::shared_ptr<TPlan>& plan, const platform::TStopToken& stop);
};

void TPlan::Schedule() {
  const std::size_t count = lines.line_x.size();
  blocks = static_cast<std::uint32_t>((rows.ys.size() + task_points - 1) / task_points);
  task_of.assign(count * blocks, 0);
  first_task.assign(count, 0);
  std::vector<std::uint32_t> scheduled(count, 0);
  // In the order the scan needs them: task by task down each column, left line first.
  for (const TColumnLines& column : lines.columns)
    for (std::uint32_t b = 0; b < blocks; ++b)
      for (const std::uint32_t line : {column.left, column.right})
        while (scheduled[line] <= b) {
          if (scheduled[line] == 0) first_task[line] = Tasks();
          task_of[std::size_t(line) * blocks + scheduled[line]] = Tasks();
          task_line.push_back(line);
          task_block.push_back(scheduled[line]++);
        }
  values.assign(kLineSlots, TLineValues(rows.ys.size()));
  state = std::make_unique<std::atomic<std::uint8_t>[]>(Tasks());
  evaluator.SetRows(rows.ys, task_points);
}

// Evaluates a task taken; false when stopped first (the task then stays taken, unused).
bool TPlan::Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch,
                     const std::atomic<bool>* stop) {
  const std::size_t from = From(task);
  const std::size_t size = Size(task);
  double* out = Slot(task);
  std::array<std::uint8_t, kBlockPoints> failed;
  if (!evaluator.EvaluateLine(lines.line_x[task_line[task]], from, from + size, scratch, out,
                              failed.data(), stop))
    return false;
  for (std::size_t k = 0; k < size; ++k)
    if (failed[k] != 0) out[k] = std::numeric_limits<double>::quiet_NaN();
  evaluated.fetch_add(size, std::memory_order_relaxed);
  Publish(task);
  return true;
}

// Marks the task done and wakes the scan's thread if it sleeps waiting. The store and the
// load below are sequentially consistent, as are the scan's in Wait: one of the two threads
// always sees the other's.
void TPlan::Publish(std::uint32_t task) {
  state[task].store(kDone);
  if (waiting.load()) {
    const std::lock_guard lock(mutex);
    finished.notify_all();
  }
}

void TPlan::Work(const std::shared_ptr<TPlan>& plan, const platform::TStopToken& stop) {
  const graph2d::ops::TPowerWatch watch{.stop = stop.Flag()};
  const graph2d::ops::TScopedPowerWatch watching(&watch);
  graph2d::TBatchEvaluator::TScratch scratch;
  const auto has_work = [&] { return stop.StopRequested() || plan->Available(); };
  while (!stop.StopRequested()) {
    std::uint32_t task;
    if (plan->Take(task)) {
      if (!plan->Evaluate(task, scratch, stop.Flag())) return;
      continue;
    }
    // Nothing to take: the scan is about to allow more, usually within microseconds.
    bool found = false;
    for (int spin = 0; spin < kSpins && !found; ++spin) {
      found = has_work();
      Spin(spin);
    }
    if (found) continue;
    std::unique_lock lock(plan->mutex);
    ++plan->idle;
    plan->work.wait_for(lock, kIdleSlice, has_work);
    --plan->idle;
  }
}

TFastPath::TFastPath(const graph2d::TPostfixProgram& program,
                     const graph2d::TVariableView& variables, TOptions options)
    : program_(program),
      variables_(variables),
      options_(options),
      scratch_(std::make_unique<graph2d::TBatchEvaluator::TScratch>()) {
  bounded_ = graph2d::TBatchEvaluator(program, variables).CostIsBounded();
  unsigned workers = std::max(options_.threads, 1u) - 1;
  if (options_.pool == nullptr) workers = 0;
  if (workers > 0) {
    options_.pool->Reserve(workers);
    workers = std::min(workers, options_.pool->Threads());
  }
  workers_ = workers;
  const std::size_t task_points = bounded_ ? kBlockPoints : 1;
  ahead_ = static_cast<std::uint32_t>(kPointsAhead / task_points * workers_);
  // With cheap blocks the scan's thread first times a few alone; costly points are always
  // worth sharing.
  sharing_ = !bounded_;
}

TFastPath::~TFastPath() {
  Abandon();
}

// Stops the current plan's workers. Their plan lives on with them until they have stopped;
// the scan's thread waits for that only when the scan ends, so that no worker spends time on
// a scan that is over.
void TFastPath::Abandon() {
  if (plan_ == nullptr) return;
  for (const auto& job : jobs_) options_.pool->Cancel(job);
  {
    const std::lock_guard lock(plan_->mutex);
    plan_->limit.store(0);
    plan_->work.notify_all();
  }
  evaluations_ += plan_->evaluated.load();
  plan_.reset();
  claimed_ = ~0u;
  EndJobs();
  jobs_.clear();
}

// Waits for the workers, once cancelled: they stop within a slice of a power.
void TFastPath::EndJobs() {
  for (const auto& job : jobs_) {
    try {
      options_.pool->Wait(job);
    } catch (...) {
      // A worker's failure (out of memory) only cost the scan its help.
    }
  }
}

void TFastPath::Plan(const TScanWindow& window) {
  Abandon();
  window_ = window;
  column_ = 0;
  auto plan = std::make_shared<TPlan>(program_, variables_);
  if (!plan->evaluator.NeverSucceeds()) {
    plan->rows = PlanRows(window.y1, window.dy, window.y2);
    if (plan->rows.Rows() > 0)
      plan->lines = PlanLines(window.x, window.dx, window.x2, plan->rows.Rows());
  }
  if (plan->lines.columns.empty()) return;
  plan->task_points = bounded_ ? kBlockPoints : 1;
  plan->Schedule();
  plan_ = std::move(plan);
  needed_ = 0;
  for (unsigned i = 0; i < workers_; ++i)
    jobs_.push_back(options_.pool->Submit(
        [plan = plan_](const platform::TStopToken& stop) { TPlan::Work(plan, stop); }));
}

void TFastPath::BeginColumn(const TScanWindow& window) {
  const bool cancelled =
      std::any_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job.Cancelled(); });
  if (plan_ != nullptr && !cancelled && Bits(window.x2) == Bits(window_.x2) &&
      Bits(window.y1) == Bits(window_.y1) && Bits(window.y2) == Bits(window_.y2) &&
      Bits(window.dx) == Bits(window_.dx) && Bits(window.dy) == Bits(window_.dy) &&
      column_ + 1 < plan_->lines.columns.size() &&
      plan_->lines.columns[column_ + 1].start == Bits(window.x)) {
    ++column_;
  } else {
    Plan(window);
  }
  SeeColumn();
}

void TFastPath::SeeColumn() {
  steady_rows_ = 0;
  if (plan_ == nullptr) return;
  TPlan& plan = *plan_;
  const TColumnLines& column = plan.lines.columns[column_];
  steady_from_ = column.steady_from;
  steady_rows_ = plan.rows.Rows() - column.steady_from;
  low_ = plan.rows.low.data();
  high_ = plan.rows.high.data();
  ys_ = plan.rows.ys.data();
  for (const auto& [view, line] : {std::pair{&left_, column.left}, {&right_, column.right}}) {
    *view = TLineView{.line = line,
                      .x = Bits(plan.lines.line_x[line]),
                      .values = plan.values[line % kLineSlots].Data(),
                      .ready = 0};
  }
}

const double* TFastPath::Find(std::size_t row, TCorner corner, double x, double y) {
  if (row - steady_from_ >= steady_rows_) return nullptr;  // also below steady_from_
  TLineView& line = corner == TCorner::Right ? right_ : left_;
  const std::uint32_t at = (corner == TCorner::Low ? low_ : high_)[row];
  if (Bits(x) != line.x || Bits(y) != Bits(ys_[at])) return nullptr;
  return Known(line, at, true);
}

// The value at `at` of the line once it is in, or null: a point whose evaluation fails, or,
// for single points, one that nobody had taken and the plain loop now evaluates (claimed for
// it when may_claim, else left).
const double* TFastPath::Known(TLineView& line, std::uint32_t at, bool may_claim) {
  TPlan& plan = *plan_;
  if (bounded_) {
    if (at >= line.ready && !MakeReady(line, at)) return nullptr;
  } else {
    const std::uint32_t task = plan.task_of[std::size_t(line.line) * plan.blocks + at];
    if (task >= needed_) Advance(task);
    if (!plan.Done(task)) {
      if (!may_claim) return nullptr;
      if (plan.Claim(task)) {
        claimed_ = task;
        claimed_value_ = plan.Slot(task);
        return nullptr;
      }
      if (!Wait(task)) return nullptr;
    }
  }
  const double* value = line.values + at;
  return std::isnan(*value) ? nullptr : value;
}

void TFastPath::Record(double value) {
  if (claimed_ == ~0u || plan_ == nullptr) return;
  *claimed_value_ = value;
  plan_->Publish(std::exchange(claimed_, ~0u));
}

// Blocks only: makes the line's blocks up to the one that holds `at` ready, in order,
// evaluating here those nobody has taken and waiting for the others.
bool TFastPath::MakeReady(TLineView& line, std::uint32_t at) {
  TPlan& plan = *plan_;
  while (at >= line.ready) {
    const std::uint32_t block = line.ready / kBlockPoints;
    const std::uint32_t task = plan.task_of[std::size_t(line.line) * plan.blocks + block];
    if (task >= needed_) Advance(task);
    if (!plan.Done(task)) {
      if (plan.Claim(task)) {
        EvaluateHere(task);
      } else {
        // Rather than wait, evaluates here blocks no worker has taken yet, which the scan
        // needs soon after this one: a block is cheap.
        std::uint32_t ahead;
        while (sharing_ && !plan.Done(task) && plan.Take(ahead)) EvaluateHere(ahead);
        if (!Wait(task)) EvaluateHere(task);
      }
    }
    line.ready = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::size_t(block + 1) * kBlockPoints, plan.rows.ys.size()));
  }
  return true;
}

// A block taken by the scan's thread; the first few are timed to decide whether the workers
// are worth their cost.
void TFastPath::EvaluateHere(std::uint32_t task) {
  TPlan& plan = *plan_;
  if (sharing_ || timed_tasks_ >= kTimedTasks || workers_ == 0) {
    plan.Evaluate(task, *scratch_, nullptr);
    return;
  }
  const auto start = steady_clock::now();
  plan.Evaluate(task, *scratch_, nullptr);
  timed_ += steady_clock::now() - start;
  if (++timed_tasks_ == kTimedTasks && timed_ > kWorthSharing * kTimedTasks) {
    sharing_ = true;
    Advance(task);
  }
}

TFastPath::TCleanRows TFastPath::CleanRows(std::size_t row, double x, double y) {
  TCleanRows rows;
  clean_.clear();
  // The column's last row is left to the scan, which ends the column on it.
  if (row - steady_from_ + 1 >= steady_rows_) return rows;
  if (Bits(x) != left_.x || Bits(y) != Bits(ys_[low_[row]])) return rows;
  const std::size_t last = steady_from_ + steady_rows_ - 1;
  const TPlan& plan = *plan_;
  if (bounded_) {
    const std::uint32_t at = high_[row];
    if (at >= left_.ready) MakeReady(left_, at);
    if (at >= right_.ready) MakeReady(right_, at);
    const std::uint32_t ready = std::min(left_.ready, right_.ready);
    for (std::size_t j = row; j < last && high_[j] < ready; ++j) {
      const TCleanRow r{left_.values[low_[j]], left_.values[high_[j]], right_.values[high_[j]],
                        plan.rows.down[j]};
      // A NaN is a point whose evaluation fails; the sum of a NaN with anything is one too.
      if (std::isnan(r.low + r.high + r.right)) break;
      clean_.push_back(r);
    }
  } else {
    // Single points: only those already in, without waiting or claiming.
    for (std::size_t j = row; j < last; ++j) {
      const double* low = Known(left_, low_[j], false);
      const double* high = low != nullptr ? Known(left_, high_[j], false) : nullptr;
      const double* right = high != nullptr ? Known(right_, high_[j], false) : nullptr;
      if (right == nullptr) break;
      clean_.push_back({*low, *high, *right, plan.rows.down[j]});
    }
  }
  if (clean_.empty()) return rows;
  rows.rows = clean_;
  rows.x = plan.lines.line_x[left_.line];
  rows.next = plan.rows.next[row + clean_.size() - 1];
  return rows;
}

// Lets the workers go on to the tasks up to kPointsAhead per worker past this one, but not
// into a line whose slot the scan still reads.
void TFastPath::Advance(std::uint32_t task) {
  needed_ = task + 1;
  if (!sharing_ || workers_ == 0) return;
  TPlan& plan = *plan_;
  plan.floor.store(needed_ + (bounded_ ? 0 : kOwnPoints - 1));
  std::uint32_t limit = std::min(task + 1 + ahead_, plan.Tasks());
  const std::uint32_t oldest_line = left_.line;
  if (oldest_line + kLineSlots < plan.first_task.size())
    limit = std::min(limit, plan.first_task[oldest_line + kLineSlots]);
  if (limit <= plan.limit.load()) return;
  plan.limit.store(limit);
  if (plan.idle.load() > 0) {
    const std::lock_guard lock(plan.mutex);
    plan.work.notify_all();
  }
}

// Waits for a task a worker is on, letting events through meanwhile when the scan stays live.
// False when the workers were cancelled meanwhile (a Start let through while waiting): they
// have ended, and the task is left to the scan's thread.
bool TFastPath::Wait(std::uint32_t task) {
  TPlan& plan = *plan_;
  const auto done = [&] { return plan.Done(task); };
  for (int spin = 0; spin < kSpins; ++spin) {
    if (done()) return true;
    Spin(spin);
  }
  while (!done()) {
    {
      std::unique_lock lock(plan.mutex);
      plan.waiting.store(true);
      plan.finished.wait_for(lock, kWaitSlice, done);
      plan.waiting.store(false);
    }
    if (options_.events != nullptr) options_.events->Poll();
    if (!done() &&
        std::any_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job.Cancelled(); })) {
      EndJobs();
      return plan.Done(task);
    }
  }
  return true;
}

std::uint64_t TFastPath::Evaluations() const {
  return evaluations_ + (plan_ != nullptr ? plan_->evaluated.load() : 0);
}

}  // namespace controlpanel
