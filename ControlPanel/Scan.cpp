// The curve scan behind "Start".
//
// Column by column from X1, row by row from Y1, F is evaluated at three corners of each cell:
// the point, one step up, one step up and right. A strict sign change along the cell's left
// or top edge marks the point in blue. The running point moves by repeated additions and
// subtractions of the steps, so it drifts by rounding exactly as the sums dictate; nothing is
// recomputed from the column and row numbers. Events are handled after every column.
//
// This loop is the whole of the scan's behaviour. Its speed-up (FastPath.h) only hands it
// values it would have computed itself.
#include <array>
#include <optional>
#include <string>

#include "ControlPanel.h"
#include "FastPath.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Operations.h"
#include "ScanPlan.h"
#include "ThreadPool.h"

namespace controlpanel {
namespace {

using graph2d::Draw2D;
using TCorner = TFastPath::TCorner;

// The plan's sums (ScanPlan.h), an overflow raised as the fault.
double Add(double a, double b) {
  double sum;
  if (!ScanAdd(a, b, sum)) platform::RaiseFault(platform::TFaultKind::Overflow);
  return sum;
}
double Sub(double a, double b) {
  double difference;
  if (!ScanSub(a, b, difference)) platform::RaiseFault(platform::TFaultKind::Overflow);
  return difference;
}

// Zeros never form a sign change.
bool OppositeSigns(double a, double b) {
  return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

// The parameter letters' fields, which the speed-up read once when it was made.
std::array<double, 6> ParameterFields(const graph2d::TDraw2D& plane) {
  return {plane.K, plane.N, plane.R, plane.S, plane.T, plane.Z};
}

}  // namespace

std::string TControl_Panel::ScanCurve(const std::string& equation, TLayerColours colours) {
  graph2d::TDraw2D& plane = *Draw2D;
  plane.X = plane.X1;
  std::uint16_t column = 0;

  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(equation, message, program);

  // A new Start makes whatever other scans were computing ahead worthless.
  platform::ProgramPool().CancelAll();
  // The windows stay live also while one evaluation takes long: every few thousand
  // multiplications of a power, events are let through.
  TEventPump events;
  if (platform::Application->Backend().StaysLiveWhileBusy())
    events = TEventPump([] { platform::Application->Backend().ProcessMessagesWhileBusy(); });
  const graph2d::ops::TPowerWatch watch{
      .every_slice = [](void* pump) { static_cast<TEventPump*>(pump)->Poll(); },
      .context = &events};
  const graph2d::ops::TScopedPowerWatch watching(events.Active() ? &watch : nullptr);

  // A program that did not compile is never run: its first evaluation reports the message.
  std::optional<TFastPath> fast;
  if (ScanThreads > 0 && message.empty())
    fast.emplace(program, plane.Variables(),
                 TFastPath::TOptions{
                     .threads = ScanThreads, .pool = &platform::ProgramPool(), .events = &events});
  TScanStatistics statistics;
  struct TKeep {
    TScanStatistics& statistics;
    TScanStatistics& last;
    const std::optional<TFastPath>& fast;
    ~TKeep() {
      if (fast) statistics.fast = fast->Evaluations();
      last = statistics;
    }
  } keep{statistics, LastScan, fast};

  std::size_t row = 0;
  const auto evaluate = [&](TCorner corner) {
    if (fast)
      if (const double* value = fast->Find(row, corner, plane.X, plane.Y)) return *value;
    ++statistics.plain;
    return plane.EvaluatePostfix(program, message);
  };

  const std::array<double, 6> planned = ParameterFields(plane);
  do {
    MarkProgress(plane, column);
    if (fast)
      fast->BeginColumn({.x = plane.X,
                         .x2 = plane.X2,
                         .y1 = plane.Y1,
                         .y2 = plane.Y2,
                         .dx = plane.DX,
                         .dy = plane.DY});
    const double column_start = plane.X;
    plane.Y = plane.Y1;
    row = 0;
    do {
      // Rows the speed-up can answer for whole are played back: the same sign tests and
      // marks, with the values it found and the states the plan's sums reach.
      if (fast) {
        const TFastPath::TCleanRows clean = fast->CleanRows(row, plane.X, plane.Y);
        if (!clean.rows.empty()) {
          for (const TCleanRow& r : clean.rows)
            if (OppositeSigns(r.low, r.high) || OppositeSigns(r.high, r.right)) {
              plane.PointA.x = clean.x;
              plane.PointA.y = r.down;
              plane.PlotPoint(plane.PointA, colours.curve);
            }
          row += clean.rows.size();
          plane.Y = clean.next;
          continue;
        }
      }
      const double row_start = plane.Y;
      const double f1 = evaluate(TCorner::Low);
      if (!message.empty()) return message;
      plane.Y = Add(plane.Y, plane.DY);
      const double f2 = evaluate(TCorner::High);
      if (!message.empty()) return message;
      plane.X = Add(plane.X, plane.DX);
      const double f3 = evaluate(TCorner::Right);
      if (!message.empty()) return message;
      plane.Y = Sub(plane.Y, plane.DY);
      plane.X = Sub(plane.X, plane.DX);
      if (OppositeSigns(f1, f2) || OppositeSigns(f2, f3)) {
        plane.PointA.x = plane.X;
        plane.PointA.y = plane.Y;
        plane.PlotPoint(plane.PointA, colours.curve);
      }
      plane.Y = Add(plane.Y, plane.DY);
      ++row;
      // A step below the resolution of the running value would repeat the same row for
      // ever without handling events: the scan stops there instead.
      if (!(plane.Y > plane.Y2) && !(plane.Y > row_start))
        return std::string(graph2d::kStepTooSmall);
    } while (!(plane.Y > plane.Y2));
    const std::uint64_t scans_before = scans_;
    platform::Application->ProcessMessages();
    // A Start meanwhile may have written other parameter values, which the plain loop now
    // reads; the speed-up read the old ones, so from here on the loop goes alone.
    if (fast && scans_ != scans_before && ParameterFields(plane) != planned) {
      statistics.fast = fast->Evaluations();
      fast.reset();
    }
    const double before = plane.X;
    plane.X = Add(plane.X, plane.DX);
    ++column;
    // The same for columns. A Start during the events may have moved X into its own window,
    // and this scan carries on from there, so the step is measured from X just before the
    // addition; and, when no other scan ran, from the column's start, so that a column whose
    // X drifts back to where it began cannot come round again.
    const bool moved = plane.X > before && (scans_ != scans_before || plane.X > column_start);
    if (!(plane.X > plane.X2) && !moved) return std::string(graph2d::kStepTooSmall);
  } while (!(plane.X > plane.X2));
  return {};
}

}  // namespace controlpanel
