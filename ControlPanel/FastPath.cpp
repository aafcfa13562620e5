#include "FastPath.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "Application.h"
#include "BatchEvaluator.h"
#include "ScanPlan.h"

namespace controlpanel {
namespace {

using std::chrono::steady_clock;

// Lines kept at once: the scan's two and those the workers have gone on to.
constexpr std::uint32_t kLineSlots = 16;
// A wait first spins this many times, giving up the core after the first few in case the
// thread it waits for needs it: most waits are for a block that is nearly done.
constexpr int kSpins = 1000;
constexpr int kPauses = 50;

void Spin(int spin) {
  if (spin < kPauses)
    __builtin_ia32_pause();
  else
    std::this_thread::yield();
}
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// While waiting, the windows get their events this often.
constexpr auto kBusyPollInterval = std::chrono::milliseconds(10);

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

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
  std::vector<std::vector<double>> values;
  std::vector<std::vector<std::uint8_t>> failed;
  std::unique_ptr<std::atomic<std::uint8_t>[]> done;
  std::atomic<std::uint32_t> next{0};   // the first task nobody has taken
  std::atomic<std::uint32_t> limit{0};  // tasks from here on may not be taken yet

  std::uint32_t Tasks() const { return static_cast<std::uint32_t>(task_line.size()); }
  std::size_t Size(std::uint32_t task) const {
    const std::size_t from = std::size_t(task_block[task]) * kBlockPoints;
    return std::min(from + kBlockPoints, rows.ys.size()) - from;
  }
  bool Available() const { return next.load() < limit.load(); }
  bool Take(std::uint32_t& task) {
    task = next.load();
    while (task < limit.load())
      if (next.compare_exchange_weak(task, task + 1)) return true;
    return false;
  }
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
  values.assign(kLineSlots, std::vector<double>(rows.ys.size()));
  failed.assign(kLineSlots, std::vector<std::uint8_t>(rows.ys.size()));
  done = std::make_unique<std::atomic<std::uint8_t>[]>(Tasks());
}

void TPlan::Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch) {
  const std::uint32_t line = task_line[task];
  const std::size_t from = std::size_t(task_block[task]) * kBlockPoints;
  const std::size_t slot = line % kLineSlots;
  evaluator.EvaluateLine(lines.line_x[line], from, from + Size(task), scratch,
                         values[slot].data() + from, failed[slot].data() + from);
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
  std::atomic<std::uint64_t> evaluations{0};   // points of the tasks taken
  graph2d::TBatchEvaluator::TScratch scratch;  // the scan's own thread's

  bool Take(TPlan& from, std::uint32_t& task) {
    if (!from.Take(task)) return false;
    evaluations += from.Size(task);
    return true;
  }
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
    self->work.wait_for(lock, kWaitSlice, has_work);
    --self->idle;
  }
}

TFastPath::TFastPath(const graph2d::TPostfixProgram& program, const graph2d::TDraw2D&,
                     TOptions options)
    : program_(program), options_(options), shared_(std::make_shared<TShared>()) {
  // Staying live, the scan's thread plays back and lets events through but evaluates
  // nothing, so at least one worker is needed.
  const unsigned threads = std::max(options_.threads, 1u);
  const unsigned workers = options_.stays_live ? std::max(threads - 1, 1u) : threads - 1;
  ahead_ = static_cast<std::uint32_t>(kPointsAhead / kBlockPoints * workers);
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
    plan->evaluator.SetRows(plan->rows.ys);
    plan->Schedule();
  }
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->plan != nullptr) shared_->plan->limit.store(0);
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
    return;
  }
  Plan(plane);
}

const double* TFastPath::Find(std::size_t row, TCorner corner, double x, double y) {
  if (plan_ == nullptr) return nullptr;
  TPlan& plan = *plan_;
  const TColumnLines& column = plan.lines.columns[column_];
  if (row < column.steady_from || row >= plan.rows.Rows()) return nullptr;
  const std::uint32_t line = corner == TCorner::Right ? column.right : column.left;
  const std::uint32_t at = corner == TCorner::Low ? plan.rows.low[row] : plan.rows.high[row];
  if (Bits(x) != Bits(plan.lines.line_x[line]) || Bits(y) != Bits(plan.rows.ys[at])) return nullptr;
  const std::uint32_t task = plan.task_of[std::size_t(line) * plan.blocks + at / kBlockPoints];
  if (task >= needed_) Advance(task, column.left);
  if (plan.done[task].load(std::memory_order_acquire) == 0) Wait(task);
  const std::size_t slot = line % kLineSlots;
  return plan.failed[slot][at] != 0 ? nullptr : &plan.values[slot][at];
}

// Lets the workers go on to the tasks up to kPointsAhead per worker past this one, but not
// into a line whose slot the scan still reads.
void TFastPath::Advance(std::uint32_t task, std::uint32_t oldest_line) {
  needed_ = task + 1;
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
  if (!options_.stays_live) {
    // Evaluates here what no worker has taken yet, up to the task needed.
    std::uint32_t next;
    while (plan.next.load() <= task && shared_->Take(plan, next))
      plan.Evaluate(next, shared_->scratch);
  }
  WaitUntil([&] { return plan.done[task].load(std::memory_order_acquire) != 0; });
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
  if (!options_.stays_live) return evaluation();
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->plain = &evaluation;
    shared_->plain_error = nullptr;
    shared_->plain_done.store(false);
    shared_->plain_waiting.store(true);
    shared_->work.notify_all();
  }
  WaitUntil([&] { return shared_->plain_done.load(); });
  if (shared_->plain_error) std::rethrow_exception(shared_->plain_error);
}

std::uint64_t TFastPath::Evaluations() const {
  return shared_->evaluations.load();
}

}  // namespace controlpanel
