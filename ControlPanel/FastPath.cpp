#include "FastPath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include "Application.h"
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
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// Workers are woken when there is work; this only bounds the cost of a wake-up gone astray.
constexpr auto kIdleSlice = std::chrono::milliseconds(100);
// Handing a block to another core costs about a microsecond, mostly in moving its values
// between the cores' caches; blocks that take less than this to evaluate are not worth it.
constexpr auto kWorthSharing = std::chrono::nanoseconds(2000);
// The scan's thread times this many blocks of its own before it decides.
constexpr std::uint32_t kTimedTasks = 4;
// While waiting, the windows get their events this often.
constexpr auto kBusyPollInterval = std::chrono::milliseconds(10);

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
  const double* Data() const { return lines_.empty() ? nullptr : lines_.front().values; }

 private:
  std::vector<TCacheLine> lines_;
};

// One plan: the window's rows and the scan's lines from one column on, split into tasks of
// one block each, the values found, and which tasks are taken and done.
struct TPlan {
  TPlan(const graph2d::TPostfixProgram& program, const graph2d::TVariableView& variables)
      : evaluator(program, variables) {}

  graph2d::TBatchEvaluator evaluator;
  TRowPlan rows;
  TScanLines lines;
  std::uint32_t blocks = 0;  // per line
  std::vector<std::uint32_t> task_line, task_block;
  std::vector<std::uint32_t> task_of;     // by line, then block
  std::vector<std::uint32_t> first_task;  // by line
  // By line slot, one value per Y; a point whose evaluation fails holds a NaN, which no
  // evaluation that succeeds gives. Each block starts a cache line of its own, so that the
  // scan's thread reading one block and a worker writing the next never share one.
  std::vector<TLineValues> values;
  std::unique_ptr<std::atomic<std::uint8_t>[]> done;
  std::vector<std::uint64_t> points_before;  // by task: the points of the tasks before it
  // Each on a cache line of its own: the scan's thread writes them while workers read.
  alignas(kCacheLine) std::atomic<std::uint32_t> next{0};   // the first task nobody has taken
  alignas(kCacheLine) std::atomic<std::uint32_t> limit{0};  // tasks from here on wait

  std::uint32_t Tasks() const { return static_cast<std::uint32_t>(task_line.size()); }
  std::size_t Size(std::uint32_t task) const {
    const std::size_t from = std::size_t(task_block[task]) * kBlockPoints;
    return std::min(from + kBlockPoints, rows.ys.size()) - from;
  }
  bool Available() const { return next.load() < limit.load(); }
  // Takes the first task nobody has taken, if it lies below the bound.
  bool TakeBelow(std::uint32_t bound, std::uint32_t& task) {
    task = next.load();
    while (task < bound)
      if (next.compare_exchange_weak(task, task + 1)) return true;
    return false;
  }
  bool Take(std::uint32_t& task) { return TakeBelow(limit.load(), task); }
  void Schedule();
  void Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch);
};

void TPlan::Schedule() {
  const std::size_t count = lines.line_x.size();
  blocks = static_cast<std::uint32_t>((rows.ys.size() + kBlockPoints - 1) / kBlockPoints);
  task_of.assign(count * blocks, 0);
  first_task.assign(count, 0);
  std::vector<std::uint32_t> scheduled(count, 0);
  // In the order the scan needs them: block by block down each column, left line first.
  for (const TColumnLines& column : lines.columns)
    for (std::uint32_t b = 0; b < blocks; ++b)
      for (const std::uint32_t line : {column.left, column.right})
        while (scheduled[line] <= b) {
          if (scheduled[line] == 0) first_task[line] = Tasks();
          task_of[std::size_t(line) * blocks + scheduled[line]] = Tasks();
          task_line.push_back(line);
          task_block.push_back(scheduled[line]++);
        }
  points_before.assign(Tasks() + 1, 0);
  for (std::uint32_t t = 0; t < Tasks(); ++t) points_before[t + 1] = points_before[t] + Size(t);
  values.assign(kLineSlots, TLineValues(rows.ys.size()));
  done = std::make_unique<std::atomic<std::uint8_t>[]>(Tasks());
}

void TPlan::Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch) {
  const std::uint32_t line = task_line[task];
  const std::size_t from = std::size_t(task_block[task]) * kBlockPoints;
  const std::size_t size = Size(task);
  double* out = values[line % kLineSlots].Data() + from;
  std::array<std::uint8_t, kBlockPoints> failed;
  evaluator.EvaluateLine(lines.line_x[line], from, from + size, scratch, out, failed.data());
  for (std::size_t k = 0; k < size; ++k)
    if (failed[k] != 0) out[k] = std::numeric_limits<double>::quiet_NaN();
  done[task].store(1, std::memory_order_release);
}

// What the scan's thread and the workers share. The current plan is replaced as a whole;
// a worker keeps the plan of the task it is on.
struct TFastPath::TShared {
  std::mutex mutex;
  std::condition_variable work, finished;
  std::shared_ptr<TPlan> plan;          // guarded by mutex
  std::atomic<std::uint64_t> plans{0};  // counts the plans made, to tell a new one
  std::atomic<int> idle{0};
  std::atomic<bool> stop{false};
  const std::function<void()>* plain = nullptr;  // guarded by mutex
  std::atomic<bool> plain_waiting{false};
  std::exception_ptr plain_error;
  std::atomic<bool> plain_done{false};
  std::atomic<bool> waiting{false};
  std::uint64_t evaluations = 0;               // points of the tasks taken under earlier plans
  graph2d::TBatchEvaluator::TScratch scratch;  // the scan's own thread's

  bool Take(TPlan& from, std::uint32_t& task) { return from.Take(task); }
  // Wakes the scan's thread when it sleeps waiting for a task or a one-point evaluation.
  void Finished() {
    if (waiting.load()) {
      const std::lock_guard lock(mutex);
      finished.notify_all();
    }
  }
  // Wakes the workers when one may be asleep.
  void Wake() {
    if (idle.load() > 0) {
      const std::lock_guard lock(mutex);
      work.notify_all();
    }
  }
  void RunPlain();
  static void Work(const std::shared_ptr<TShared>& self);
};

void TFastPath::TShared::RunPlain() {
  std::unique_lock lock(mutex);
  const std::function<void()>* job = plain;
  if (job == nullptr) return;
  plain = nullptr;
  plain_waiting.store(false);
  lock.unlock();
  std::exception_ptr error;
  try {
    (*job)();
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  plain_error = error;
  plain_done.store(true);
  finished.notify_all();
}

void TFastPath::TShared::Work(const std::shared_ptr<TShared>& self) {
  graph2d::TBatchEvaluator::TScratch scratch;
  std::shared_ptr<TPlan> plan;
  std::uint64_t plan_number = ~std::uint64_t{0};
  const auto has_work = [&] {
    return self->stop.load() || self->plain_waiting.load() || self->plans.load() != plan_number ||
           (plan != nullptr && plan->Available());
  };
  for (;;) {
    if (self->stop.load()) return;
    if (self->plain_waiting.load()) {
      self->RunPlain();
      continue;
    }
    if (self->plans.load() != plan_number) {
      const std::lock_guard lock(self->mutex);
      plan = self->plan;
      plan_number = self->plans.load();
    }
    std::uint32_t task;
    if (plan != nullptr && self->Take(*plan, task)) {
      plan->Evaluate(task, scratch);
      self->Finished();
      continue;
    }
    // Nothing to take: the scan is about to allow more, usually within microseconds.
    bool found = false;
    for (int spin = 0; spin < kSpins && !found; ++spin) {
      found = has_work();
      Spin(spin);
    }
    if (found) continue;
    std::unique_lock lock(self->mutex);
    ++self->idle;
    self->work.wait_for(lock, kIdleSlice, has_work);
    --self->idle;
  }
}

TFastPath::TFastPath(const graph2d::TPostfixProgram& program, const graph2d::TDraw2D& plane,
                     TOptions options)
    : program_(program), options_(options), shared_(std::make_shared<TShared>()) {
  // Staying live, the scan's thread evaluates only when no evaluation of this program can
  // take long; otherwise it plays back and lets events through, and at least one worker
  // does the evaluating.
  main_evaluates_ =
      !options_.stays_live || graph2d::TBatchEvaluator(program, plane.Variables()).CostIsBounded();
  const unsigned threads = std::max(options_.threads, 1u);
  const unsigned workers = main_evaluates_ ? threads - 1 : std::max(threads - 1, 1u);
  ahead_ = static_cast<std::uint32_t>(kPointsAhead / kBlockPoints * workers);
  // When it evaluates, the scan's thread first times a few blocks alone.
  sharing_ = !main_evaluates_;
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back(&TShared::Work, shared_);
}

TFastPath::~TFastPath() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stop.store(true);
    shared_->plan.reset();
    shared_->work.notify_all();
  }
  // A worker may be in the middle of a power that takes seconds, for a value nobody needs
  // any more: it finishes on its own, holding what it uses.
  for (std::thread& worker : workers_) worker.detach();
}

void TFastPath::Plan(const graph2d::TDraw2D& plane) {
  auto plan = std::make_shared<TPlan>(program_, plane.Variables());
  column_ = 0;
  x2_ = plane.X2;
  y1_ = plane.Y1;
  y2_ = plane.Y2;
  dx_ = plane.DX;
  dy_ = plane.DY;
  if (!plan->evaluator.NeverSucceeds()) {
    plan->rows = PlanRows(plane.Y1, plane.DY, plane.Y2);
    if (plan->rows.Rows() > 0)
      plan->lines = PlanLines(plane.X, plane.DX, plane.X2, plan->rows.Rows());
  }
  const bool useful = !plan->lines.columns.empty();
  if (useful) {
    // The parts on y alone may be long to work out.
    RunPlain([&plan] { plan->evaluator.SetRows(plan->rows.ys); });
    plan->Schedule();
  }
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->plan != nullptr) {
      shared_->plan->limit.store(0);
      shared_->evaluations += shared_->plan->points_before[shared_->plan->next.load()];
    }
    shared_->plan = useful ? std::move(plan) : nullptr;
    plan_ = shared_->plan.get();
    ++shared_->plans;
  }
  needed_ = 0;
  shared_->Wake();
}

void TFastPath::BeginColumn(const graph2d::TDraw2D& plane) {
  if (plan_ != nullptr && Bits(plane.X2) == Bits(x2_) && Bits(plane.Y1) == Bits(y1_) &&
      Bits(plane.Y2) == Bits(y2_) && Bits(plane.DX) == Bits(dx_) && Bits(plane.DY) == Bits(dy_) &&
      column_ + 1 < plan_->lines.columns.size() &&
      plan_->lines.columns[column_ + 1].start == Bits(plane.X)) {
    ++column_;
  } else {
    Plan(plane);
  }
  SeeColumn();
}

void TFastPath::SeeColumn() {
  steady_rows_ = 0;
  if (plan_ == nullptr) return;
  const TPlan& plan = *plan_;
  const TColumnLines& column = plan.lines.columns[column_];
  steady_from_ = column.steady_from;
  steady_rows_ = plan.rows.Rows() - column.steady_from;
  low_ = plan.rows.low.data();
  high_ = plan.rows.high.data();
  ys_ = plan.rows.ys.data();
  for (const auto& [view, line] : {std::pair{&left_, column.left}, {&right_, column.right}}) {
    const std::size_t slot = line % kLineSlots;
    *view = TLineView{.line = line,
                      .x = Bits(plan.lines.line_x[line]),
                      .values = plan.values[slot].Data(),
                      .ready = 0};
  }
}

// Waits for the blocks of the line up to the one that holds `at`, in order, so that
// everything below line.ready is in.
void TFastPath::MakeReady(TLineView& line, std::uint32_t at) {
  TPlan& plan = *plan_;
  while (at >= line.ready) {
    const std::uint32_t block = line.ready / kBlockPoints;
    const std::uint32_t task = plan.task_of[std::size_t(line.line) * plan.blocks + block];
    if (task >= needed_) Advance(task, left_.line);
    if (plan.done[task].load(std::memory_order_acquire) == 0) Wait(task);
    line.ready = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::size_t(block + 1) * kBlockPoints, plan.rows.ys.size()));
  }
}

TFastPath::TCleanRows TFastPath::CleanRows(std::size_t row, double x, double y) {
  TCleanRows rows;
  // The column's last row is left to the scan, which ends the column on it.
  if (row - steady_from_ + 1 >= steady_rows_) return rows;
  if (Bits(x) != left_.x || Bits(y) != Bits(ys_[low_[row]])) return rows;
  const std::uint32_t at = high_[row];
  if (at >= left_.ready) MakeReady(left_, at);
  if (at >= right_.ready) MakeReady(right_, at);
  const std::uint32_t ready = std::min(left_.ready, right_.ready);
  const std::size_t last = steady_from_ + steady_rows_ - 1;
  std::size_t j = row;
  // A NaN is a point whose evaluation fails; the sum of a NaN with anything is one too.
  while (j < last && high_[j] < ready &&
         !std::isnan(left_.values[low_[j]] + left_.values[high_[j]] + right_.values[high_[j]]))
    ++j;
  const TPlan& plan = *plan_;
  rows.count = j - row;
  rows.x = plan.lines.line_x[left_.line];
  rows.low = left_.values;
  rows.high = left_.values;
  rows.right = right_.values;
  rows.at_low = low_;
  rows.at_high = high_;
  rows.down = plan.rows.down.data();
  rows.next = plan.rows.next.data();
  return rows;
}

// Lets the workers go on to the tasks up to kPointsAhead per worker past this one, but not
// into a line whose slot the scan still reads.
void TFastPath::Advance(std::uint32_t task, std::uint32_t oldest_line) {
  needed_ = task + 1;
  if (!sharing_) return;
  TPlan& plan = *plan_;
  std::uint32_t limit = std::min(task + 1 + ahead_, plan.Tasks());
  if (oldest_line + kLineSlots < plan.first_task.size())
    limit = std::min(limit, plan.first_task[oldest_line + kLineSlots]);
  if (limit <= plan.limit.load()) return;
  plan.limit.store(limit);
  shared_->Wake();
}

void TFastPath::Wait(std::uint32_t task) {
  TPlan& plan = *plan_;
  const auto done = [&] { return plan.done[task].load(std::memory_order_acquire) != 0; };
  std::uint32_t next;
  if (!sharing_) {
    // Alone: evaluates the tasks up to the one needed, timing the first few to decide
    // whether the workers are worth their cost.
    while (!done() && plan.TakeBelow(task + 1, next)) {
      if (timed_tasks_ >= kTimedTasks || workers_.empty()) {
        plan.Evaluate(next, shared_->scratch);
        continue;
      }
      const auto start = steady_clock::now();
      plan.Evaluate(next, shared_->scratch);
      timed_ += steady_clock::now() - start;
      if (++timed_tasks_ == kTimedTasks && timed_ > kWorthSharing * kTimedTasks) {
        sharing_ = true;
        Advance(task, left_.line);
      }
    }
  } else if (main_evaluates_) {
    // Rather than wait, evaluates here what no worker has taken yet: the task needed, or
    // one the scan needs soon after it.
    while (!done() && shared_->Take(plan, next)) plan.Evaluate(next, shared_->scratch);
  }
  WaitUntil(done);
}

template <class TDone>
void TFastPath::WaitUntil(TDone&& done) {
  for (int spin = 0; spin < kSpins; ++spin) {
    if (done()) return;
    Spin(spin);
  }
  auto polled = steady_clock::now();
  while (!done()) {
    {
      std::unique_lock lock(shared_->mutex);
      shared_->waiting.store(true);
      shared_->finished.wait_for(lock, kWaitSlice, done);
      shared_->waiting.store(false);
    }
    if (options_.stays_live && steady_clock::now() - polled >= kBusyPollInterval) {
      if (platform::Application != nullptr)
        platform::Application->Backend().ProcessMessagesWhileBusy();
      polled = steady_clock::now();
    }
  }
}

void TFastPath::RunPlain(const std::function<void()>& evaluation) {
  if (main_evaluates_ || workers_.empty()) return evaluation();
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->plain = &evaluation;
    shared_->plain_error = nullptr;
    shared_->plain_done.store(false);
    shared_->plain_waiting.store(true);
    shared_->work.notify_all();
  }
  WaitUntil([&] { return shared_->plain_done.load(); });
  // Taken out of what the workers share, so that this thread alone holds the exception.
  std::exception_ptr error;
  {
    const std::lock_guard lock(shared_->mutex);
    error = std::exchange(shared_->plain_error, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

std::uint64_t TFastPath::Evaluations() const {
  // Tasks are taken in order, so the points taken are those before the first task not taken.
  const std::lock_guard lock(shared_->mutex);
  const TPlan* plan = shared_->plan.get();
  return shared_->evaluations + (plan != nullptr ? plan->points_before[plan->next.load()] : 0);
}

}  // namespace controlpanel
