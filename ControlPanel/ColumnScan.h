// One column of the curve scan, computed ahead and then played back in order.
//
// Within a column nothing outside can change the plane, so the column's running point can be
// worked out before any evaluation: the same additions and subtractions, with the same drift.
// The Y sums do not depend on X at all, so they are worked out once per window and serve every
// column. The points are then evaluated together, each distinct point once: a cell's top-left
// corner is the next cell's bottom-left corner, and its top-right corner is the top-left corner
// of the same row in the next column, whenever their coordinates agree to the bit. Playback
// then goes step by step, so that every value, message, fault, plotted point and final field
// comes out as if each of the three evaluations per cell had been made on the spot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BatchEvaluator.h"
#include "Graph2d_256_2005.h"

namespace controlpanel {

class TColumnScan {
 public:
  TColumnScan(const graph2d::TPostfixProgram& program, graph2d::TDraw2D& plane);

  // Scans the column at the plane's X, leaving X and Y where the scan's sums leave them.
  // Returns false when the scan must end: its message has then been shown. Faults are raised
  // at the very step at which they occur.
  bool Run();

 private:
  // The arithmetic steps of a row, in the order the scan takes them.
  enum class TStep : std::uint8_t { Up, Right, Down, Left, Next, None };

  // The Y sums of one window: row j takes f1 at y[j] and f2, f3 at up[j]; the point plotted
  // lies at down[j]; the next row starts at next[j].
  struct TYRows {
    double y1 = 0.0, dy = 0.0, y2 = 0.0;
    bool valid = false;
    std::vector<double> y, up, down, next;
    TStep fault_step = TStep::None;  // a sum of the last row that overflows
    bool too_small = false;          // the last row did not move Y forward
    bool chained = true;             // every row starts where the one below went up to
    std::uint64_t generation = 0;    // tells one window's rows from another's
  };

  void PlanY();
  void PlanX(std::size_t rows);
  // Adds a point to this column's evaluation; returns where its result will be.
  std::uint32_t Enqueue(double x, double y);
  bool Play(std::size_t rows);
  // The usual column: X does not drift, every row starts at the top of the one below, and the
  // previous column's right-hand corners are this column's left-hand ones. Returns false,
  // having changed nothing, when the column is not like that or one of its points fails.
  bool RunSteady();
  void KeepRightCorners(std::size_t rows);
  bool Fail(std::uint32_t index, double x, double y);

  graph2d::TDraw2D& plane_;
  graph2d::TBatchEvaluator evaluator_;
  TYRows y_;

  // This column's X sums: x[j] at f1 and f2, right[j] at f3, left[j] the plotted point.
  std::vector<double> x_, right_, left_;
  std::size_t x_rows_ = 0;  // rows before an X sum overflows
  TStep x_fault_step_ = TStep::None;
  bool x_steady_ = false;  // X comes back to itself from the first row on

  // The points to evaluate, their results, and for each row which result is which corner.
  std::vector<double> px_, py_, values_;
  std::vector<graph2d::TStatus> status_;
  std::vector<std::uint32_t> f1_, f2_, f3_;

  // The previous column's top-right corners, row by row, with their values.
  std::vector<double> previous_right_, previous_up_, previous_value_;
  std::uint64_t previous_generation_ = 0;
  bool previous_steady_ = false;
  std::uint64_t generations_ = 0;
};

}  // namespace controlpanel
