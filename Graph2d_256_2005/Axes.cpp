// Axes with ticks at the multiples of a power-of-ten step and a "*10^e" label.
//
// The step starts at 1e30 and shrinks by the extended 0.1 (rounded to a double each time, so
// it drifts a little above the powers of ten) until the range holds at least three steps.
// The first tick and the run of ticks follow the counting rules below, computed directly but
// with the very same extended-precision comparisons a one-by-one count would make.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

using platform::Divide;
using platform::StoreDouble;

constexpr double kFirstStep = 1e30;
constexpr std::int32_t kFirstExponent = 30;
// Tick indices are 32-bit: an axis whose ends lie further from 0 in steps gets no ticks.
constexpr long double kMaxTickIndex = 2147483647.0L;
// An axis that would carry more ticks than this gets none either: they would smear into a
// solid band while costing seconds to draw.
constexpr std::int64_t kMaxTicks = 100000;

struct TTickRun {
  double step = kFirstStep;
  std::int32_t exponent = kFirstExponent;
  std::int64_t first = 0;
  std::int64_t last = 0;
  bool drawn = false;  // false when the axis is beyond the tick limits
};

long double At(std::int64_t i, double step) {
  return static_cast<long double>(i) * step;
}

// The largest k with k * step <= v, starting the search from the quotient's floor.
std::int64_t LastAtOrBelow(long double v, double step) {
  std::int64_t k = std::int64_t(std::floor(v / step));
  while (At(k + 1, step) <= v) ++k;
  while (!(At(k, step) <= v)) --k;
  return k;
}

// The smallest k with k * step >= v.
std::int64_t FirstAtOrAbove(long double v, double step) {
  std::int64_t k = std::int64_t(std::ceil(v / step));
  while (At(k - 1, step) >= v) --k;
  while (!(At(k, step) >= v)) ++k;
  return k;
}

TTickRun PlanTicks(double a, double b) {
  TTickRun run;
  const long double range = static_cast<long double>(b) - a;
  while (Divide(range, run.step) < 3.0L) {
    run.step = StoreDouble(run.step * 0.1L);
    --run.exponent;
  }
  const long double ends =
      std::max(std::fabs(static_cast<long double>(a)), std::fabs(static_cast<long double>(b)));
  if (ends / run.step > kMaxTickIndex) return run;
  // First tick: counting up from 0 for a >= 0 (at least tick 1), down from 0 below it (at
  // most tick -1).
  run.first = a >= 0.0 ? std::max<std::int64_t>(1, LastAtOrBelow(a, run.step))
                       : std::min<std::int64_t>(-1, FirstAtOrAbove(a, run.step));
  // Later ticks j are drawn while (j + 1) * step <= b; the first is drawn regardless.
  run.last = std::max(run.first, LastAtOrBelow(b, run.step) - 1);
  run.drawn = run.last - run.first < kMaxTicks;
  return run;
}

// Pixel offsets that cannot overflow; anything that far out is clipped anyway.
int Offset(std::int32_t pixel, int delta) {
  const std::int64_t v = std::int64_t(pixel) + delta;
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

// What both axes do after their line: the axis colour for text and ticks, then the plan of
// the ticks.
TTickRun BeginTicks(platform::TCanvas& canvas, double a, double b, platform::TColor colour) {
  canvas.Font.Color = colour;
  canvas.Pen.Color = colour;
  return PlanTicks(a, b);
}

}  // namespace

void TDraw2D::AxisX(double a, double b, double p, platform::TColor colour) {
  HorzLine(a, b, p, colour);
  platform::TCanvas& canvas = Image1.Canvas();
  const TTickRun run = BeginTicks(canvas, a, b, colour);
  if (!run.drawn) return;
  for (std::int64_t i = run.first; i <= run.last; ++i) {
    const std::int32_t cx = PixelX(StoreDouble(At(i, run.step)));
    const std::int32_t ry = PixelY(p);
    canvas.MoveTo(cx, Offset(ry, -3));
    canvas.LineTo(cx, Offset(ry, 3));
    canvas.TextOut(Offset(cx, 3), Offset(ry, 5), std::to_string(i));
  }
  canvas.Brush.Color = platform::clWhite;
  canvas.TextOut(Offset(PixelX(b), -40), Offset(PixelY(p), 5), "*10");
  canvas.TextOut(Offset(PixelX(b), -20), Offset(PixelY(p), 1), std::to_string(run.exponent));
}

void TDraw2D::AxisY(double a, double b, double p, platform::TColor colour) {
  VertLine(a, b, p, colour);
  platform::TCanvas& canvas = Image1.Canvas();
  const TTickRun run = BeginTicks(canvas, a, b, colour);
  if (!run.drawn) return;
  for (std::int64_t i = run.first; i <= run.last; ++i) {
    const std::int32_t cx = PixelX(p);
    const std::int32_t ry = PixelY(StoreDouble(At(i, run.step)));
    canvas.MoveTo(Offset(cx, -3), ry);
    canvas.LineTo(Offset(cx, 3), ry);
    canvas.TextOut(Offset(cx, -25), Offset(ry, -15), std::to_string(i));
  }
  canvas.TextOut(Offset(PixelX(p), 5), Offset(PixelY(b), 10), "    ");
  canvas.TextOut(Offset(PixelX(p), 5), Offset(PixelY(b), 10), "*10");
  canvas.TextOut(Offset(PixelX(p), 25), Offset(PixelY(b), 3), std::to_string(run.exponent));
}

}  // namespace graph2d
