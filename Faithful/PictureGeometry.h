// Where the pixels of a faithful picture lie in the world, and how the picture is cut into
// regions, shared by the drawing of curves (FaithfulPicture.h) and of relations
// (RelationPicture.h).
//
// Pixel (c, r) covers the world points that the plane maps to it: x within half a step of
// X1 + c (X2 - X1) / W, y within half a step of Y2 - r (Y2 - Y1) / H, the lower ends included
// and the upper left to the neighbours (OpenSides.h). Its box is that square rounded outward;
// its inner bounds lie within the half-open square, where witnesses are taken.
#pragma once

#include <array>
#include <vector>

#include "IntervalEvaluator.h"
#include "PixelDecider.h"
#include "Work.h"

namespace faithful {

// The world window and the picture's size in pixels.
struct TWindow {
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  int width = 0, height = 0;
};

// The jobs: regions of the plane at most this many columns wide and rows high.
inline constexpr int kTileColumns = 8;
inline constexpr int kTileRows = 32;

struct TTile {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;  // columns [c0, c1), rows [r0, r1)
  TWork work = 0;                      // what its first round may spend (Work.h)
  int index = 0;                       // its place in the descent's list
};

// The keys of the caches of F's parts, per column and per row: a pixel's grid (PixelDecider.h),
// then a region's span of lines from that one, by the span's length: one key for each power of
// two, the few spans that share one being computed each time they are met. A span of one line
// is the pixel's whole interval.
inline constexpr int kSpanKeys = 13;  // spans of 2 to 2^14 - 1 lines
inline constexpr int kLineCacheKeys = kLineKeys + kSpanKeys;
// The memory the values of one axis's parts may take: at the largest sizes, fewer parts are
// kept.
inline constexpr std::size_t kPartsCacheBytes = std::size_t(8) << 20;

// The key of a span of `lines` lines.
int SpanKey(int lines);
// The parts per axis that `programs` programs may each keep within the budget, for the longer
// axis of the window.
int PartsWithin(const TWindow& window, std::size_t programs = 1);

// A region's four quarters (some empty where it is one line wide or high): cut where the
// tiles' grid allows, at a multiple of the tile's size, for the descent to tiles; cut in the
// middle for the regions within a tile.
std::array<TTile, 4> QuartersOnTileGrid(const TTile& region);
std::array<TTile, 4> Quarters(const TTile& region);

class TPictureGeometry {
 public:
  explicit TPictureGeometry(const TWindow& window);

  // The world box of columns [c0, c1) and rows [r0, r1), enclosed outward.
  TBox BoxOf(int c0, int c1, int r0, int r1) const;
  // Bounds within the pixel's exact square, where its witnesses lie.
  TInnerBounds InnerBoundsOf(int column, int row) const;

 private:
  std::vector<TInterval>
      column_edges_;  // world x of the left edge of each column, and the last's right
  std::vector<TInterval> row_edges_;  // world y of the top edge of each row, and the last's bottom
};

}  // namespace faithful
