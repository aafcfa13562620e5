// The scan's speed-up. The scan itself is the plain loop, one evaluation at a time; for each
// of its evaluations it first asks this object, which answers only "F at exactly this point
// succeeds, and here is its value" or "don't know". A point it does not know, or one whose
// evaluation fails, the plain loop evaluates on the spot, so every message, fault, plotted
// point and field of the plane comes from the plain loop itself.
//
// How the values are found: the scan's sums are planned ahead (ScanPlan.h); the points of a
// column lie on two lines, each every Y of the window at one X, and a column's right-hand line
// is the next column's left-hand one. Lines are evaluated in blocks of kBlockPoints points by
// the batch evaluator, on worker threads and, when the program has no events to handle, on
// the scan's own thread too. Blocks are evaluated in the order the scan needs them and at
// most kPointsAhead points ahead per evaluating thread, so that a failing point is met
// soon after the fast path reaches it. The values are the same bits for any number of
// threads: each point's value depends on the point alone.
#pragma once

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Graph2d_256_2005.h"

namespace controlpanel {

struct TPlan;

inline constexpr std::size_t kBlockPoints = 32;
inline constexpr std::size_t kPointsAhead = 64;

class TFastPath {
 public:
  struct TOptions {
    unsigned threads = 1;  // threads that evaluate, at least 1
    // The scan's thread only waits for the workers and lets events through meanwhile, so
    // that the windows stay live however long one evaluation takes.
    bool stays_live = false;
  };
  TFastPath(const graph2d::TPostfixProgram& program, const graph2d::TDraw2D& plane,
            TOptions options);
  ~TFastPath();
  TFastPath(const TFastPath&) = delete;
  TFastPath& operator=(const TFastPath&) = delete;

  // At the start of every column: plans afresh when the plane is not where the plan says,
  // which happens after a scan nested in this one has moved the window or X.
  void BeginColumn(const graph2d::TDraw2D& plane);

  // Which evaluation of a row: f1 at the row's point, f2 one step up, f3 up and right.
  enum class TCorner : std::uint8_t { Low, High, Right };
  // The value at (x, y), evaluated as that corner of row `row` of the current column, when it
  // is known and its evaluation succeeds; null otherwise. Called three times a row, so the
  // usual case is worked out here.
  const double* Find(std::size_t row, TCorner corner, double x, double y) {
    if (row - steady_from_ >= steady_rows_) return nullptr;  // also below steady_from_
    TLineView& line = corner == TCorner::Right ? right_ : left_;
    const std::uint32_t at = (corner == TCorner::Low ? low_ : high_)[row];
    if (std::bit_cast<std::uint64_t>(x) != line.x ||
        std::bit_cast<std::uint64_t>(y) != std::bit_cast<std::uint64_t>(ys_[at]))
      return nullptr;
    if (at >= line.ready) MakeReady(line, at);
    const double* value = line.values + at;
    return *value != *value ? nullptr : value;  // a NaN: the evaluation there fails
  }

  // Rows of the current column from `row` on whose three evaluations all succeed, when the
  // scan stands at the start of `row` at (x, y) and the plan says where the rows' sums go:
  // how many (0 for none; never the column's last row), with their values and the states
  // of the plane that the sums reach. The scan plays them back without evaluating.
  struct TCleanRows {
    std::size_t count = 0;
    double x = 0.0;                 // X throughout: the column's X has settled
    const double* low = nullptr;    // f1 of row j is low[at_low[j]]
    const double* high = nullptr;   // f2 of row j is high[at_high[j]]
    const double* right = nullptr;  // f3 of row j is right[at_high[j]]
    const std::uint32_t* at_low = nullptr;
    const std::uint32_t* at_high = nullptr;
    const double* down = nullptr;  // Y where row j plots its mark
    const double* next = nullptr;  // Y where row j + 1 starts
  };
  TCleanRows CleanRows(std::size_t row, double x, double y);

  // Runs a one-point evaluation, or other work that may take long: on a worker while this
  // thread waits and lets events through when the scan stays live and the program's
  // evaluations are not known to be short, else right here. A fault it raises is raised
  // here.
  void RunPlain(const std::function<void()>& evaluation);

  // Points evaluated so far by the fast path.
  std::uint64_t Evaluations() const;

 private:
  struct TShared;
  // One of the current column's two lines, and how far down it the values are in.
  struct TLineView {
    std::uint32_t line = 0;
    std::uint64_t x = 0;
    const double* values = nullptr;
    std::uint32_t ready = 0;
  };
  void Plan(const graph2d::TDraw2D& plane);
  void SeeColumn();
  void MakeReady(TLineView& line, std::uint32_t at);
  void Advance(std::uint32_t task, std::uint32_t oldest_line);
  void Wait(std::uint32_t task);
  template <class TDone>
  void WaitUntil(TDone&& done);

  const graph2d::TPostfixProgram& program_;
  const TOptions options_;
  std::shared_ptr<TShared> shared_;
  std::vector<std::thread> workers_;
  std::uint32_t ahead_ = 0;     // tasks the workers may take past the one the scan needs
  bool main_evaluates_ = true;  // whether the scan's thread evaluates too
  bool sharing_ = false;        // whether the workers take tasks at all
  std::uint32_t timed_tasks_ = 0;
  std::chrono::steady_clock::duration timed_{};

  // The current plan (null when there is none), the column of it the scan is in, and the
  // window it was made for.
  TPlan* plan_ = nullptr;
  std::size_t column_ = 0;
  double x2_ = 0.0, y1_ = 0.0, y2_ = 0.0, dx_ = 0.0, dy_ = 0.0;
  std::uint32_t needed_ = 0;  // one past the furthest task the scan has asked for

  // The current column at a glance: its rows that take values from lines, the rows' places
  // among the plan's Y values, and its two lines.
  std::size_t steady_from_ = 0, steady_rows_ = 0;
  const std::uint32_t* low_ = nullptr;
  const std::uint32_t* high_ = nullptr;
  const double* ys_ = nullptr;
  TLineView left_, right_;
};

}  // namespace controlpanel
