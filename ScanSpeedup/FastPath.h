// The scan's speed-up. The scan itself is the plain loop, one evaluation at a time; for each
// of its evaluations it first asks this object, which answers only "F at exactly this point
// succeeds, and here is its value" or "don't know". A point it does not know, or one whose
// evaluation fails, the plain loop evaluates on the spot, so every message, fault, plotted
// point and field of the plane comes from the plain loop itself.
//
// How the values are found: the scan's sums are planned ahead (ScanPlan.h); the points of a
// column lie on two lines, each every Y of the window at one X, and a column's right-hand line
// is the next column's left-hand one. Lines are evaluated in tasks by the batch evaluator, on
// the program's pool (platform/ThreadPool.h) and on the scan's own thread, in the order the
// scan needs them and at most kPointsAhead points ahead per worker (kCostlyPointsAhead where
// a point may be costly). The values are the same
// bits for any number of threads: each point's value depends on the point alone.
//
// The plain loop never waits for work it does not need itself:
// - When every evaluation of the program is cheap (CostIsBounded), a task is a block of
//   kBlockPoints points, which takes microseconds; the scan's thread evaluates a block it
//   needs that nobody has taken, and otherwise waits for the worker on it, for a few blocks'
//   time at most before it evaluates the block itself. Where blocks are so cheap that moving
//   their values between cores costs about as much, the scan shares them only if a trial of
//   some columns alone and some with the workers, in turn, shows that they help; the workers
//   start when it first shares.
// - Otherwise a task is a single point. A point that no worker has taken the scan's thread
//   evaluates at once, operation by operation in the program's order as the plain loop does
//   (keeping the parts on x alone and y alone), so a failing point costs no more than in the
//   plain loop; a point a worker is on is the very point the loop needs, and the loop waits
//   for it, letting events through. The workers start only a few points ahead of the scan,
//   and work out the parts on y alone per task as tasks need them, never all rows first.
// Work ahead that a scan no longer needs is cancelled: when the scan plans anew, when it ends
// (also by unwinding: the workers own what they use), and when another Start begins.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "BatchEvaluator.h"
#include "EventPump.h"
#include "Graph2d_256_2005.h"
#include "ScanTasks.h"
#include "ThreadPool.h"

namespace controlpanel {

// How far the workers may run ahead of the point the scan needs: far enough that a worker
// seldom waits for the scan to let it go on (each wait costs a hand-off between the cores),
// near enough that a scan which stops early has wasted little. Where a point may cost
// millions of multiplications, a few points are enough to keep a worker busy.
inline constexpr std::size_t kPointsAhead = 1024;
inline constexpr std::size_t kCostlyPointsAhead = 64;

// Where the scan stands: the plane's window, its steps and the running X.
struct TScanWindow {
  double x = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, dx = 0.0, dy = 0.0;
};

// One point record the scan plays back: the three values of a row and where it plots.
struct TCleanRow {
  double low = 0.0, high = 0.0, right = 0.0;  // f1, f2, f3
  double down = 0.0;                          // Y where the row plots its mark
};

class TFastPath {
 public:
  struct TOptions {
    unsigned threads = 1;                   // threads that evaluate, the scan's own included
    platform::TThreadPool* pool = nullptr;  // where the others run; null: none
    TEventPump* events = nullptr;           // while waiting; null: none let through
    // A point whose evaluation fails is answered too, as a NaN (a scan of relations, where
    // such a point is merely undefined); otherwise it is left to the plain loop.
    bool failures_are_values = false;
  };
  // The program (any length, closed by its end item) must outlive the fast path.
  TFastPath(std::span<const graph2d::TPostfixItem> program, const graph2d::TVariableView& variables,
            TOptions options);
  ~TFastPath();
  TFastPath(const TFastPath&) = delete;
  TFastPath& operator=(const TFastPath&) = delete;

  // At the start of every column: plans afresh when the window is not where the plan says,
  // which happens after a scan nested in this one has moved the window or X, or cancelled
  // this scan's work.
  void BeginColumn(const TScanWindow& window);

  // Which evaluation of a row: f1 at the row's point, f2 one step up, f3 up and right.
  enum class TCorner : std::uint8_t { Low, High, Right };
  // The value at (x, y), evaluated as that corner of row `row` of the current column, when it
  // is known and its evaluation succeeds; null otherwise.
  const double* Find(std::size_t row, TCorner corner, double x, double y);

  // Rows of the current column from `row` on whose three evaluations all succeed, when the
  // scan stands at the start of `row` at (x, y): their records (none: the scan evaluates
  // `row` itself; never the column's last row), the X they share, and the Y where the row
  // after them starts. The scan plays them back without evaluating.
  struct TCleanRows {
    std::span<const TCleanRow> rows;  // valid until the next call
    double x = 0.0;
    double next = 0.0;
  };
  TCleanRows CleanRows(std::size_t row, double x, double y);

  // Points evaluated so far by the batch evaluator.
  std::uint64_t Evaluations() const;

 private:
  // One of the current column's two lines.
  struct TLineView {
    std::uint32_t line = 0;
    std::uint64_t x = 0;
    const double* values = nullptr;
    std::uint32_t ready = 0;  // the values below this are in (whole blocks)
  };
  // Whether a value found may be handed to the scan.
  bool Usable(double v) const {
    return !std::isnan(v) || (options_.failures_are_values && !IsUnknown(v));
  }
  void StartWorkers();
  void Share();
  void SubmitJobs();
  void Plan(const TScanWindow& window);
  void Abandon();
  void EndJobs();
  void SeeColumn();
  void TimeColumn();
  const double* Known(TLineView& line, std::uint32_t at, bool may_claim);
  bool MakeReady(TLineView& line, std::uint32_t at);
  void EvaluateHere(std::uint32_t task);
  void Advance(std::uint32_t task);
  bool Finishes(std::uint32_t task);
  bool Wait(std::uint32_t task);

  const std::span<const graph2d::TPostfixItem> program_;
  const graph2d::TVariableView variables_;
  const TOptions options_;
  bool bounded_ = true;      // every evaluation is cheap: tasks are blocks
  unsigned workers_ = 0;     // wanted, then those the pool has once started
  bool started_ = false;     // whether the pool's threads are started
  std::uint32_t ahead_ = 0;  // tasks the workers may take past the one the scan needs
  bool sharing_ = false;     // whether the workers take tasks at all
  // Whether the workers help with cheap blocks, by timing.
  std::uint32_t timed_tasks_ = 0;
  std::chrono::steady_clock::duration fastest_{};  // the quickest block timed
  enum class TTrial : std::uint8_t { None, Alone, Shared };
  TTrial trial_ = TTrial::None;
  std::uint32_t trial_columns_ = 0, warm_columns_ = 0;
  std::chrono::steady_clock::time_point column_start_{};  // none: the column is not timed
  std::uint8_t round_ = 0;                                // the trial's rounds done
  // The window being timed, and the quickest window of each kind so far.
  std::chrono::steady_clock::duration timed_window_{}, alone_{}, shared_{};

  // The current plan (null when there is none), its workers, the column of it the scan is in,
  // and the window it was made for.
  std::shared_ptr<TPlan> plan_;
  std::vector<platform::TThreadPool::TJob> jobs_;
  // The scan's thread's: for blocks, and for single points.
  std::unique_ptr<graph2d::TBatchEvaluator::TScratch> scratch_;
  std::unique_ptr<graph2d::TBatchEvaluator::TPointCache> point_cache_;
  std::size_t column_ = 0;
  TScanWindow window_;
  std::uint32_t needed_ = 0;       // one past the furthest task the scan has asked for
  std::uint32_t released_ = 0;     // the plan's limit, as the scan last set it
  std::uint64_t evaluations_ = 0;  // by earlier plans

  // The current column at a glance.
  std::size_t steady_from_ = 0, steady_rows_ = 0;
  const std::uint32_t* low_ = nullptr;
  const std::uint32_t* high_ = nullptr;
  const double* ys_ = nullptr;
  TLineView left_, right_;
  std::vector<TCleanRow> clean_;
};

}  // namespace controlpanel
