/*
 * Repeats the scan's additions and subtractions without evaluating the equation, storing
 * coordinates once and referring to them by index. PlanLines walks the columns, asking PlanColumn
 * where each one's X stops drifting; PlanRows walks Y independently.
 */
#include "ScanPlan.h"

#include <bit>

namespace controlpanel {
namespace {

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Checking only the last entry is enough to share a step: from 0 by 1, row 0 adds 0 and 1, and row
// 1 reuses 1 and adds 2.
std::uint32_t Place(std::vector<double>& ys, double y) {
  if (ys.empty() || Bits(ys.back()) != Bits(y)) ys.push_back(y);
  return static_cast<std::uint32_t>(ys.size() - 1);
}

}  // namespace

TRowPlan PlanRows(double y1, double dy, double y2) {
  TRowPlan plan;
  double y = y1;
  while (plan.Rows() < kMaxPlannedRows) {
    double up, down, next;
    // All three sums must succeed before anything is stored, which keeps the per-row vectors
    // equally long.
    if (!ScanAdd(y, dy, up) || !ScanSub(up, dy, down) || !ScanAdd(down, dy, next)) break;
    plan.low.push_back(Place(plan.ys, y));
    plan.high.push_back(Place(plan.ys, up));
    plan.down.push_back(down);
    plan.next.push_back(next);
    if (next > y2 || !(next > y)) break;
    y = next;
  }
  return plan;
}

TColumnPlan PlanColumn(double x, double dx, std::size_t rows) {
  TColumnPlan plan;
  for (std::size_t j = 0; j < rows; ++j) {
    double right, left;
    if (!ScanAdd(x, dx, right) || !ScanSub(right, dx, left)) return plan;
    // The sums depend on X alone, so once a row returns X unchanged, every later row does too.
    if (Bits(left) == Bits(x)) {
      plan.settles = true;
      plan.steady_from = j;
      plan.left = x;
      plan.right = right;
      return plan;
    }
    x = left;
  }
  return plan;
}

TScanLines PlanLines(double x, double dx, double x2, std::size_t rows) {
  TScanLines scan;
  const auto line_of = [&scan](double at) {
    // Bits are compared because == would merge 0.0 with -0.0.
    if (scan.line_x.empty() || Bits(scan.line_x.back()) != Bits(at)) scan.line_x.push_back(at);
    return static_cast<std::uint32_t>(scan.line_x.size() - 1);
  };
  while (scan.columns.size() < kMaxPlannedColumns) {
    const TColumnPlan column = PlanColumn(x, dx, rows);
    if (!column.settles) break;
    TColumnLines lines;
    lines.start = Bits(x);
    lines.steady_from = column.steady_from;
    lines.left = line_of(column.left);
    lines.right = line_of(column.right);
    scan.columns.push_back(lines);
    // After its rows the column's X is the settled one, and the next column starts a step on.
    double next;
    if (!ScanAdd(column.left, dx, next) || next > x2 || !(next > x)) break;
    x = next;
  }
  return scan;
}

}  // namespace controlpanel
