// Where the scan's running sums will take it, worked out ahead with the very same sums, so
// that the points the scan will evaluate are known before it gets there.
//
// The plan is only ever a guess that the scan checks: the scan does its own sums and takes a
// value worked out ahead only for a point whose coordinates match the plan's to the bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Operations.h"

namespace controlpanel {

// The scan's one rule for moving X and Y: the step added or subtracted in extended precision
// and stored as a double. False where the sum overflows, which the scan raises as the fault.
inline bool ScanAdd(double a, double b, double& sum) {
  graph2d::TStatus s = graph2d::TStatus::Ok;
  sum = graph2d::ops::Binary<'+'>(a, b, s);
  return s == graph2d::TStatus::Ok;
}
inline bool ScanSub(double a, double b, double& difference) {
  graph2d::TStatus s = graph2d::TStatus::Ok;
  difference = graph2d::ops::Binary<'-'>(a, b, s);
  return s == graph2d::TStatus::Ok;
}

// Rows and columns are planned this far at most; beyond, the scan goes on unaided.
inline constexpr std::size_t kMaxPlannedRows = 4096;
inline constexpr std::size_t kMaxPlannedColumns = 4096;

// The rows of one window. Row j evaluates f1 at its own Y and f2, f3 one step up.
struct TRowPlan {
  std::vector<double> ys;           // the distinct Y values, in the order the rows meet them
  std::vector<std::uint32_t> low;   // row j: where its own Y is in ys
  std::vector<std::uint32_t> high;  // row j: where its Y one step up is in ys
  std::vector<double> down;         // row j: Y back down a step, where a mark is plotted
  std::vector<double> next;         // row j: Y a step up again, where row j + 1 starts
  std::size_t Rows() const { return low.size(); }
};

// Planning stops before a row in which a sum overflows, after the row whose next Y passes
// y2 (the column's last) or does not move forward, and at kMaxPlannedRows.
TRowPlan PlanRows(double y1, double dy, double y2);

// One column from the X it starts at. Row j evaluates f1 and f2 at its X and f3 one step to
// the right, and gets back by subtracting the step again, which rounding may leave an ulp
// away; from row steady_from on, X comes back to itself.
struct TColumnPlan {
  bool settles = false;  // false: a sum overflows, or X never settles within the rows
  std::size_t steady_from = 0;
  double left = 0.0;   // the settled X
  double right = 0.0;  // and one step to the right of it
};
TColumnPlan PlanColumn(double x, double dx, std::size_t rows);

// The columns of one scan and the lines of points they evaluate: a line is every Y of the
// rows at one X. Once settled, a column takes f1 and f2 from the line at its settled X and
// f3 from the line one step to the right, which is usually the next column's own line.
struct TColumnLines {
  std::uint64_t start = 0;  // the bits of the X the column starts at
  std::size_t steady_from = 0;
  std::uint32_t left = 0, right = 0;  // lines
};
struct TScanLines {
  std::vector<double> line_x;
  std::vector<TColumnLines> columns;
};

// Plans columns from x while the scan's sums keep them going: X passes x2, a sum overflows, X
// does not settle or does not move forward, or kMaxPlannedColumns are planned.
TScanLines PlanLines(double x, double dx, double x2, std::size_t rows);

}  // namespace controlpanel
