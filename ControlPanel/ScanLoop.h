// The grid walk behind "Start", shared by the classic scan and the relation scan.
//
// Column by column from X1, row by row from Y1, three corners of each cell are evaluated: the
// point, one step up, one step up and right. The running point moves by repeated additions
// and subtractions of the steps, so it drifts by rounding exactly as the sums dictate; nothing
// is recomputed from the column and row numbers. Events are handled after every column.
//
// Inside a long evaluation the windows' events are let through too; a Start or a close that
// arrives then supersedes the drawing, which is abandoned at once: the new drawing would wipe
// what is left of it, a closing program would never show it, and one column can take minutes.
// The abandoned scan ends without a box, as if it had ended, and the Start runs after it.
//
// What is evaluated at a corner and what a cell marks is the cells' business (TCells):
//   bool Corner(TCorner, std::size_t row)   evaluates at the plane's X and Y; false: stop,
//                                           the message is Message()
//   TMark Mark()                            what the cell's three corners mark
//   void StartFastPaths(TFastPath::TOptions), DropFastPaths(), BeginColumn(TScanWindow),
//   std::size_t CleanRows(row, x, y)        rows from `row` the speed-up answers for whole
//   TMark CleanMark(k), double CleanDown(k), double CleanX(), double CleanNext(DY)
//   std::uint64_t FastEvaluations(), std::string Message()
// The loop is the whole of the scan's behaviour; the speed-up (FastPath.h) only hands the
// cells values they would have computed themselves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel.h"
#include "FastPath.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Operations.h"
#include "ScanPlan.h"
#include "ThreadPool.h"

namespace controlpanel {

// What a cell marks at its grid point's pixel: nothing, the curve, or (over white only) a
// region.
enum class TMark : std::uint8_t { None, Curve, Region };

// The plan's sums (ScanPlan.h), an overflow raised as the fault.
inline double ScanSum(double a, double b) {
  double sum;
  if (!ScanAdd(a, b, sum)) platform::RaiseFault(platform::TFaultKind::Overflow);
  return sum;
}
inline double ScanDifference(double a, double b) {
  double difference;
  if (!ScanSub(a, b, difference)) platform::RaiseFault(platform::TFaultKind::Overflow);
  return difference;
}

// Zeros never form a sign change.
inline bool OppositeSigns(double a, double b) {
  return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

// The parameter letters' fields, which the speed-up read once when it was made.
inline std::array<double, 6> ParameterFields(const graph2d::TDraw2D& plane) {
  return {plane.K, plane.N, plane.R, plane.S, plane.T, plane.Z};
}

// Where regions go. A region shades most of a picture's pixels, and rounding a point to its
// pixel costs more than evaluating it, so the pixel of each point is kept: a column's X is the
// same for all its rows, and the rows' Y are the same in every column. A point's pixel depends
// on the point alone, so a kept pixel is the one the mapping would give.
class TRegionPixels {
 public:
  graph2d::TPixelPoint Of(const graph2d::TDraw2D& plane, std::size_t row, double x, double y) {
    if (!(x == x_)) {
      x_ = x;
      col_ = plane.PixelX(x);
    }
    if (row >= rows_.size()) rows_.resize(row + 1, {kUnknown, 0});
    auto& [kept_y, kept_row] = rows_[row];
    if (!(y == kept_y)) {
      kept_y = y;
      kept_row = plane.PixelY(y);
    }
    return {col_, kept_row};
  }

 private:
  static constexpr double kUnknown = __builtin_nan("");
  double x_ = kUnknown;
  std::int32_t col_ = 0;
  std::vector<std::pair<double, std::int32_t>> rows_;
};

// Plots a cell's mark at the point (x, y) of row `row`: the curve as the classic scan plots it;
// a region only where the pixel is still white, so that the axes, their labels, the progress
// mark and earlier layers show through it.
inline void PlotMark(graph2d::TDraw2D& plane, TMark mark, std::size_t row, double x, double y,
                     TLayerColours colours, TRegionPixels& regions) {
  if (mark == TMark::None) return;
  if (mark == TMark::Curve) {
    plane.PointA.x = x;
    plane.PointA.y = y;
    plane.PlotPoint(plane.PointA, colours.curve);
    return;
  }
  const graph2d::TPixelPoint pixel = regions.Of(plane, row, x, y);
  const platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
  if (bitmap == nullptr || pixel.Col < 0 || pixel.Col >= bitmap->Width() || pixel.Row < 0 ||
      pixel.Row >= bitmap->Height())
    return;
  if (bitmap->ScanLine(pixel.Row)[pixel.Col] == graph2d::kIndexWhite)
    plane.PutPixel(pixel, colours.region);
}

// Runs the scan over the plane's window with these cells. `scans` counts the Starts so far
// (one during the events means a nested scan ran); `threads` evaluate, 0 for the plain loop
// alone. Returns the message the scan stopped with, empty when it ended.
template <class TCells>
std::string RunScan(TCells& cells, const std::uint64_t& scans, unsigned threads,
                    TControl_Panel::TScanStatistics& last, TLayerColours colours) {
  using TCorner = TFastPath::TCorner;
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  std::uint16_t column = 0;

  // A new Start makes whatever other scans were computing ahead worthless.
  platform::ProgramPool().CancelAll();
  // The windows stay live also while one evaluation takes long: every few thousand
  // multiplications of a power, events are let through.
  TEventPump events;
  if (platform::Application->Backend().StaysLiveWhileBusy())
    events = TEventPump([] {
      platform::TBackend& backend = platform::Application->Backend();
      backend.ProcessMessagesWhileBusy();
      if (backend.DrawingSuperseded()) throw TDrawingAbandoned{};
    });
  const graph2d::ops::TPowerWatch watch{
      .every_slice = [](void* pump) { static_cast<TEventPump*>(pump)->Poll(); },
      .context = &events};
  const graph2d::ops::TScopedPowerWatch watching(events.Active() ? &watch : nullptr);

  if (threads > 0)
    cells.StartFastPaths(TFastPath::TOptions{
        .threads = threads, .pool = &platform::ProgramPool(), .events = &events});
  TControl_Panel::TScanStatistics statistics;
  struct TKeep {
    TControl_Panel::TScanStatistics& statistics;
    TControl_Panel::TScanStatistics& last;
    TCells& cells;
    ~TKeep() {
      statistics.fast += cells.FastEvaluations();
      last = statistics;
    }
  } keep{statistics, last, cells};
  // A message goes back to the Start, which shows it only after this function returned: by
  // then the workers have ended (the fast path ends with the scan), since the box may stay
  // open for as long as the user likes and nothing of this scan is wanted any more.

  const std::array<double, 6> planned = ParameterFields(plane);
  TRegionPixels regions;
  do {
    MarkProgress(plane, column);
    cells.BeginColumn({.x = plane.X,
                       .x2 = plane.X2,
                       .y1 = plane.Y1,
                       .y2 = plane.Y2,
                       .dx = plane.DX,
                       .dy = plane.DY});
    const double column_start = plane.X;
    plane.Y = plane.Y1;
    std::size_t row = 0;
    do {
      // Rows the speed-up can answer for whole are played back: the same marks, with the
      // values it found and the states the plan's sums reach.
      if (const std::size_t clean = cells.CleanRows(row, plane.X, plane.Y); clean > 0) {
        for (std::size_t k = 0; k < clean; ++k)
          PlotMark(plane, cells.CleanMark(k), row + k, cells.CleanX(), cells.CleanDown(k), colours,
                   regions);
        row += clean;
        plane.Y = cells.CleanNext(clean, plane.DY);
        continue;
      }
      const double row_start = plane.Y;
      if (!cells.Corner(TCorner::Low, row, statistics)) return cells.Message();
      plane.Y = ScanSum(plane.Y, plane.DY);
      if (!cells.Corner(TCorner::High, row, statistics)) return cells.Message();
      plane.X = ScanSum(plane.X, plane.DX);
      if (!cells.Corner(TCorner::Right, row, statistics)) return cells.Message();
      plane.Y = ScanDifference(plane.Y, plane.DY);
      plane.X = ScanDifference(plane.X, plane.DX);
      PlotMark(plane, cells.Mark(), row, plane.X, plane.Y, colours, regions);
      plane.Y = ScanSum(plane.Y, plane.DY);
      ++row;
      // A step below the resolution of the running value would repeat the same row for
      // ever without handling events: the scan stops there instead.
      if (!(plane.Y > plane.Y2) && !(plane.Y > row_start))
        return std::string(graph2d::kStepTooSmall);
    } while (!(plane.Y > plane.Y2));
    const std::uint64_t scans_before = scans;
    platform::Application->ProcessMessages();
    // A Start meanwhile may have written other parameter values, which the plain loop now
    // reads; the speed-up read the old ones, so from here on the loop goes alone.
    if (scans != scans_before && ParameterFields(plane) != planned) {
      statistics.fast += cells.FastEvaluations();
      cells.DropFastPaths();
    }
    const double before = plane.X;
    plane.X = ScanSum(plane.X, plane.DX);
    ++column;
    // The same for columns. A Start during the events may have moved X into its own window,
    // and this scan carries on from there, so the step is measured from X just before the
    // addition; and, when no other scan ran, from the column's start, so that a column whose
    // X drifts back to where it began cannot come round again.
    const bool moved = plane.X > before && (scans != scans_before || plane.X > column_start);
    if (!(plane.X > plane.X2) && !moved) return std::string(graph2d::kStepTooSmall);
  } while (!(plane.X > plane.X2));
  return {};
}

}  // namespace controlpanel
