#include "ZoomRanges.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Decimal.h"

namespace platform {
namespace {

bool Empty(const TView& view) {
  return view.x1 == view.x2 || view.y1 == view.y2;
}

// A long double end to a double: false when it lies beyond the largest double.
bool Store(long double value, double& out) {
  if (!(std::fabs(value) <= static_cast<long double>(DBL_MAX))) return false;
  out = static_cast<double>(value);
  return std::isfinite(out);
}

}  // namespace

double WorldAt(double a, double b, int p, int n) {
  // Weighted ends rather than a + (b - a) * t: the difference of two far-apart doubles is not
  // exact even in extended precision, and the ends must come out exactly.
  const long double t = static_cast<long double>(p) / n;
  return static_cast<double>(a * (1.0L - t) + b * t);
}

TZoomResult ZoomIn(const TView& shown, int width, int height, TPixelRect rect, TView& zoomed) {
  if (Empty(shown) || width <= 0 || height <= 0) return TZoomResult::NoView;
  const int left = std::clamp(std::min(rect.col0, rect.col1), 0, width);
  const int right = std::clamp(std::max(rect.col0, rect.col1), 0, width);
  const int top = std::clamp(std::min(rect.row0, rect.row1), 0, height);
  const int bottom = std::clamp(std::max(rect.row0, rect.row1), 0, height);
  if (right - left < kMinZoomPixels || bottom - top < kMinZoomPixels) return TZoomResult::TooSmall;
  TView view;
  view.x1 = WorldAt(shown.x1, shown.x2, left, width);
  view.x2 = WorldAt(shown.x1, shown.x2, right, width);
  // Rows count down from the top edge, where y is y2.
  view.y1 = WorldAt(shown.y2, shown.y1, bottom, height);
  view.y2 = WorldAt(shown.y2, shown.y1, top, height);
  if (Empty(view)) return TZoomResult::Collapsed;
  zoomed = view;
  return TZoomResult::Zoomed;
}

TZoomResult ZoomOut(const TView& shown, TView& zoomed) {
  if (Empty(shown)) return TZoomResult::NoView;
  // Centre c and half-width h: the new ends c -+ 2h are 1.5 of one end less 0.5 of the other.
  const auto wider = [](double from, double to) { return 1.5L * from - 0.5L * to; };
  TView view;
  if (!Store(wider(shown.x1, shown.x2), view.x1) || !Store(wider(shown.x2, shown.x1), view.x2) ||
      !Store(wider(shown.y1, shown.y2), view.y1) || !Store(wider(shown.y2, shown.y1), view.y2))
    return TZoomResult::TooLarge;
  zoomed = view;
  return TZoomResult::Zoomed;
}

TZoomResult ZoomAbout(const TView& shown, int width, int height, int col, int row, double factor,
                      TView& zoomed) {
  if (Empty(shown) || width <= 0 || height <= 0) return TZoomResult::NoView;
  const long double px = WorldAt(shown.x1, shown.x2, std::clamp(col, 0, width), width);
  const long double py = WorldAt(shown.y2, shown.y1, std::clamp(row, 0, height), height);
  const auto scaled = [factor](long double about, double end) {
    return about + (end - about) * factor;
  };
  TView view;
  if (!Store(scaled(px, shown.x1), view.x1) || !Store(scaled(px, shown.x2), view.x2) ||
      !Store(scaled(py, shown.y1), view.y1) || !Store(scaled(py, shown.y2), view.y2))
    return TZoomResult::TooLarge;
  if (Empty(view)) return TZoomResult::Collapsed;
  zoomed = view;
  return TZoomResult::Zoomed;
}

TViewTexts TextsWithinHalfAPixel(const TView& view, const TView& grid, int width, int height) {
  const long double half_column =
      std::fabs(static_cast<long double>(grid.x2) - grid.x1) / (2 * width);
  const long double half_row =
      std::fabs(static_cast<long double>(grid.y2) - grid.y1) / (2 * height);
  return {ShortestDecimalWithin(view.x1, half_column), ShortestDecimalWithin(view.x2, half_column),
          ShortestDecimalWithin(view.y1, half_row), ShortestDecimalWithin(view.y2, half_row)};
}

}  // namespace platform
