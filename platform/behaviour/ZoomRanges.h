// The arithmetic of zooming the plane: pixel positions to world coordinates, a dragged
// rectangle to the ranges of a new view, and a view twice as wide. No window system here: the
// window backends feed it positions and turn its answers into the texts of the range boxes.
#pragma once

#include <array>
#include <string>

namespace platform {

// The ranges of a view, as the range boxes give them: x from x1 at the left edge to x2 at the
// right, y from y1 at the bottom edge to y2 at the top.
struct TView {
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  friend bool operator==(const TView&, const TView&) = default;
};

// The world value at position p of a side n pixels long running from a (p = 0) to b (p = n):
// exactly a and b at the ends, rounded once to a double in between.
double WorldAt(double a, double b, int p, int n);

// A rectangle of pixel positions on a plane; any corners, in any order.
struct TPixelRect {
  int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
};

enum class TZoomResult {
  Zoomed,
  TooSmall,   // the rectangle is under the smallest that zooms: nothing happens
  Collapsed,  // a new range would hold just one double
  TooLarge,   // a new end would lie beyond the largest double
  NoView,     // the shown view is empty (nothing drawn yet): nothing to zoom
};

// Smaller than this many pixels across or down, a drag is taken for a click.
inline constexpr int kMinZoomPixels = 3;

// The view inside the rectangle of a width by height plane showing shown. The corners are
// first clamped to the plane's edges (0 to width, 0 to height); the left edge gives the new
// x1, the bottom edge the new y1, so a view keeps its orientation.
TZoomResult ZoomIn(const TView& shown, int width, int height, TPixelRect rect, TView& zoomed);

// Each range twice as wide about its centre.
TZoomResult ZoomOut(const TView& shown, TView& zoomed);

// One notch of the mouse wheel zooms by this factor, in or out.
inline constexpr double kWheelZoomFactor = 2.0;
// The angle of one notch, in Qt's and the window systems' eighths of a degree.
inline constexpr int kWheelNotch = 120;

// The view zoomed about the pixel position (col, row) of a width by height plane showing shown:
// each range scaled by factor (under 1 zooms in), the world point at that position staying
// where it is.
TZoomResult ZoomAbout(const TView& shown, int width, int height, int col, int row, double factor,
                      TView& zoomed);

// The four texts of a view, x1, x2, y1 and y2, as the range boxes take them.
using TViewTexts = std::array<std::string, 4>;

// The texts for the ends of view, each the shortest decimal within half a pixel of a width by
// height plane showing grid: the numbers a person would type for places picked on that plane
// ("-1.48", not "-1.4800959999999999").
TViewTexts TextsWithinHalfAPixel(const TView& view, const TView& grid, int width, int height);

}  // namespace platform
