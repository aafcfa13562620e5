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

#include "ScanTasks.h"

namespace controlpanel {
namespace {

using std::chrono::steady_clock;

// How long the scan's thread sleeps at a time while it waits for a worker: a wake-up normally
// ends it sooner.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// Handing a block to another core costs about a microsecond, mostly in moving its values
// between the cores' caches; blocks that take longer than this to evaluate are shared at
// once. Cheaper blocks may or may not be worth it, depending on the machine and on how much
// of the scan's time goes into the plain loop's own work: for them the scan tries both.
constexpr auto kWorthSharing = std::chrono::nanoseconds(2000);
// The blocks timed are those of the plan's later lines: the first lines also work out the
// parts on y alone, which cost many times a block's own work.
constexpr std::uint32_t kUntimedLines = 2;
// The trial: windows of kTrialColumns columns evaluated alone and with the workers, in turn,
// kTrialRounds times; each window's columns count in all (the quickest column of each
// favoured the workers, whose columns vary more: one that waited for a worker counts). The
// quickest window of each kind is compared: a window that the system held up (an interrupt,
// another process on the core) counts only if every window of its kind was, and the turns
// cancel the drift of the columns' cost across the plane and of the caches warming. With one
// round, a single held-up window alone made a cheap drawing share now and then. The columns
// with the workers are timed once the scan has used up the lead they start with, when they
// keep up only as far as they are quick enough, and the columns alone once the workers' lead
// is used up. The workers must save a quarter at least: the windows vary by more than a
// sixteenth from one run to the next, and a second core kept busy for less than a quarter is
// not worth what it burns.
constexpr std::uint32_t kTrialColumns = 16;
constexpr std::uint8_t kTrialRounds = 2;
// The columns with the workers are timed from this many columns after a worker has started,
// with the lead on top: their first blocks find cold caches.
constexpr std::uint32_t kWarmColumns = 2;
// Cheap blocks are not tried at all where the blocks left to evaluate take less than this in
// all: the workers could save a part of it only, and their start and the trial cost about
// a millisecond.
constexpr auto kWorthTrying = std::chrono::milliseconds(20);
constexpr int kGainSixteenths = 12;
// With costly points, the workers leave the scan's thread this many points from the one it
// needs: it evaluates those itself while they work further ahead, so that neither waits for
// the other in step.
constexpr std::uint32_t kOwnPoints = 4;
// How long the scan's thread waits for a worker's block before it evaluates the block itself:
// this many times the quickest block it timed, and at least kLeastPatience.
constexpr int kStealAfter = 4;
constexpr auto kLeastPatience = std::chrono::microseconds(5);
// The scan's thread times this many blocks of its own before it decides.
constexpr std::uint32_t kTimedTasks = 8;

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

TFastPath::TFastPath(std::span<const graph2d::TPostfixItem> program,
                     const graph2d::TVariableView& variables, TOptions options)
    : program_(program),
      variables_(variables),
      options_(options),
      scratch_(std::make_unique<graph2d::TBatchEvaluator::TScratch>()),
      point_cache_(std::make_unique<graph2d::TBatchEvaluator::TPointCache>()) {
  bounded_ = graph2d::TBatchEvaluator(program, variables).CostIsBounded();
  workers_ = options_.pool != nullptr ? std::max(options_.threads, 1u) - 1 : 0;
  // With cheap blocks the scan's thread first times a few alone, and the workers start only
  // once it shares them; costly points are always worth sharing.
  sharing_ = !bounded_;
  if (sharing_) StartWorkers();
}

// Starts the pool's threads (once): a scan that never shares spends nothing on them.
void TFastPath::StartWorkers() {
  if (started_) return;
  started_ = true;
  if (workers_ > 0) {
    options_.pool->Reserve(workers_);
    workers_ = std::min(workers_, options_.pool->Threads());
  }
  const std::size_t task_points = bounded_ ? kBlockPoints : 1;
  ahead_ = static_cast<std::uint32_t>((bounded_ ? kPointsAhead : kCostlyPointsAhead) / task_points *
                                      workers_);
}

// Cheap blocks: from now on the workers take blocks ahead of the scan.
void TFastPath::Share() {
  StartWorkers();
  sharing_ = true;
  SubmitJobs();
  if (needed_ > 0) Advance(needed_ - 1);
}

void TFastPath::SubmitJobs() {
  if (plan_ == nullptr || !jobs_.empty()) return;
  for (unsigned i = 0; i < workers_; ++i)
    jobs_.push_back(options_.pool->Submit(
        [plan = plan_](const platform::TStopToken& stop) { TPlan::Work(plan, stop); },
        [plan = plan_] { plan->Wake(); }));
}

TFastPath::~TFastPath() {
  Abandon();
}

// Stops the current plan's workers and waits until they have (within a slice of a power), so
// that no worker spends time, or a fuzzer's power budget, on a plan that is over. The plan
// is theirs as much as the scan's: it lives until the last of them lets go.
void TFastPath::Abandon() {
  if (plan_ == nullptr) return;
  plan_->limit.store(0);
  for (const auto& job : jobs_) options_.pool->Cancel(job);  // wakes those asleep
  evaluations_ += plan_->evaluated.load();
  plan_.reset();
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
  released_ = 0;
  if (sharing_) SubmitJobs();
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
    if (trial_ != TTrial::None) TimeColumn();
  } else {
    Plan(window);
    column_start_ = {};
  }
  SeeColumn();
}

// Cheap blocks: times the column that just ended, and decides after the trial whether the
// workers help.
void TFastPath::TimeColumn() {
  const auto now = steady_clock::now();
  const auto took = now - column_start_;
  const bool timed = column_start_ != steady_clock::time_point{};
  column_start_ = now;
  if (!timed) return;
  ++trial_columns_;
  switch (trial_) {
    case TTrial::Alone:
      // From the second round on, the workers' lead is used up first.
      if (trial_columns_ <= warm_columns_) break;
      timed_window_ += took;
      if (trial_columns_ == warm_columns_ + kTrialColumns) {
        alone_ = round_ == 0 ? timed_window_ : std::min(alone_, timed_window_);
        timed_window_ = {};
        trial_ = TTrial::Shared;
        trial_columns_ = 0;
        // A column uses about one new line of blocks.
        Share();
        warm_columns_ = std::min(ahead_ / std::max(plan_->blocks, 1u) + kWarmColumns, kLineSlots);
      }
      break;
    case TTrial::Shared:
      // Counted from when a worker has started: a thread takes long to start next to a column.
      if (plan_->started.load() == 0) trial_columns_ = 0;
      if (trial_columns_ <= warm_columns_) break;
      timed_window_ += took;
      if (trial_columns_ == warm_columns_ + kTrialColumns) {
        shared_ = round_ == 0 ? timed_window_ : std::min(shared_, timed_window_);
        timed_window_ = {};
        trial_columns_ = 0;
        // Otherwise the workers finish what they have taken, then sleep.
        sharing_ = ++round_ == kTrialRounds && shared_ * 16 < alone_ * kGainSixteenths;
        trial_ = round_ == kTrialRounds ? TTrial::None : TTrial::Alone;
      }
      break;
    case TTrial::None:
      break;
  }
}

void TFastPath::SeeColumn() {
  steady_rows_ = 0;
  if (plan_ == nullptr) return;
  TPlan& plan = *plan_;
  const TColumnLines& column = plan.lines.columns[column_];
  steady_from_ = column.steady_from;
  steady_rows_ = plan.rows.Rows() - column.steady_from;
  if (clean_.size() < steady_rows_) clean_.resize(steady_rows_);  // room for every record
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

// The value at `at` of the line once it is in, or null for a point whose evaluation fails.
// For single points, only with may_claim does the scan's thread evaluate or wait; without,
// a point not yet in is null.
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
        // In the program's order, so that a failing point costs no more than the plain
        // loop's own evaluation of it; the parts on x alone and y alone are kept.
        double value;
        *plan.Slot(task) =
            plan.evaluator.EvaluatePoint(plan.lines.line_x[line.line], at, *point_cache_, value)
                ? value
                : kFailed;
        plan.Publish(task);
      } else if (!Wait(task)) {
        return nullptr;
      }
    }
  }
  const double* value = line.values + at;
  return Usable(*value) ? value : nullptr;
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
        // A worker that has not finished a block in a few times what a block takes has most
        // likely been stopped by the system: the block is evaluated here instead.
        if (!Finishes(task) && plan.Steal(task))
          EvaluateHere(task);
        else if (!Wait(task))
          EvaluateHere(task);
      }
    }
    line.ready = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::size_t(block + 1) * kBlockPoints, plan.rows.ys.size()));
    // A worker's values lie in its core's cache: asking for the next block's now lets them
    // come over while the scan reads this one, instead of one cache line at a time after.
    if (sharing_ && block + 1 < plan.blocks) {
      const std::uint32_t next = plan.task_of[std::size_t(line.line) * plan.blocks + block + 1];
      if (plan.Done(next))
        for (std::size_t k = 0; k < plan.Size(next); k += kCacheLine / sizeof(double))
          __builtin_prefetch(line.values + line.ready + k);
    }
  }
  return true;
}

// A block taken by the scan's thread; the first few of the plan's later lines are timed to
// decide whether the workers are worth their cost: at once when a block is costly, otherwise
// by the trial.
void TFastPath::EvaluateHere(std::uint32_t task) {
  TPlan& plan = *plan_;
  if (sharing_ || timed_tasks_ >= kTimedTasks || workers_ == 0 ||
      plan.task_line[task] < kUntimedLines) {
    plan.Evaluate(task, *scratch_);
    return;
  }
  const auto start = steady_clock::now();
  plan.Evaluate(task, *scratch_);
  // As long as a whole block's, for the line's last, shorter one.
  const steady_clock::duration took = (steady_clock::now() - start) *
                                      static_cast<steady_clock::rep>(kBlockPoints) /
                                      static_cast<steady_clock::rep>(plan.Size(task));
  fastest_ = timed_tasks_ == 0 ? took : std::min(fastest_, took);
  if (++timed_tasks_ < kTimedTasks) return;
  if (fastest_ > kWorthSharing)
    Share();
  else if (fastest_ * static_cast<steady_clock::rep>(plan.Tasks() - task) > kWorthTrying)
    trial_ = TTrial::Alone;
}

TFastPath::TCleanRows TFastPath::CleanRows(std::size_t row, double x, double y) {
  TCleanRows rows;
  std::size_t count = 0;  // records written in place: this runs for every row of a drawing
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
      // A NaN is a point whose evaluation fails (or was never evaluated); the sum of a NaN with
      // anything is one too.
      if (std::isnan(r.low + r.high + r.right) &&
          !(Usable(r.low) && Usable(r.high) && Usable(r.right)))
        break;
      clean_[count++] = r;
    }
  } else {
    // Single points: only those already in, without waiting or claiming.
    for (std::size_t j = row; j < last; ++j) {
      const double* low = Known(left_, low_[j], false);
      const double* high = low != nullptr ? Known(left_, high_[j], false) : nullptr;
      const double* right = high != nullptr ? Known(right_, high_[j], false) : nullptr;
      if (right == nullptr) break;
      clean_[count++] = {*low, *high, *right, plan.rows.down[j]};
    }
  }
  if (count == 0) return rows;
  rows.rows = std::span(clean_.data(), count);
  rows.x = plan.lines.line_x[left_.line];
  rows.next = plan.rows.next[row + count - 1];
  return rows;
}

// Lets the workers go on to the tasks up to kPointsAhead (or kCostlyPointsAhead) per worker
// past this one, but not into a line whose slot the scan still reads.
void TFastPath::Advance(std::uint32_t task) {
  needed_ = task + 1;
  if (!sharing_ || workers_ == 0) return;
  // Cheap blocks: the workers are let go on a stride of half their lead at a time, so that
  // the shared counters change hands between the cores once a stride and not once a block.
  if (bounded_ && needed_ + ahead_ / 2 < released_) return;
  TPlan& plan = *plan_;
  plan.floor.store(needed_ + (bounded_ ? 0 : kOwnPoints - 1));
  std::uint32_t limit = std::min(task + 1 + ahead_, plan.Tasks());
  const std::uint32_t oldest_line = left_.line;
  if (oldest_line + kLineSlots < plan.first_task.size())
    limit = std::min(limit, plan.first_task[oldest_line + kLineSlots]);
  if (limit <= released_) return;
  released_ = limit;
  plan.limit.store(limit);
  if (plan.idle.load() > 0) {
    const std::lock_guard lock(plan.mutex);
    plan.work.notify_all();
  }
}

// Blocks only: whether the worker on the task finishes it within kStealAfter blocks' time.
bool TFastPath::Finishes(std::uint32_t task) {
  TPlan& plan = *plan_;
  const auto patience = std::max<steady_clock::duration>(fastest_ * kStealAfter, kLeastPatience);
  const auto start = steady_clock::now();
  for (;;) {
    for (int spin = 0; spin < kPauses; ++spin) {
      if (plan.Done(task)) return true;
      __builtin_ia32_pause();
    }
    if (steady_clock::now() - start > patience) return plan.Done(task);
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
