#include "PictureGeometry.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "AxisParts.h"

namespace faithful {
namespace {

TInterval HullOf(const TInterval& a, const TInterval& b) {
  return TInterval(std::min(a.lower(), b.lower()), std::max(a.upper(), b.upper()));
}

// The double below a finite one, by its bits (nextafter's library call costs more than the
// rest of the pixel's bounds).
double NextDown(double v) {
  if (v == 0.0) return -std::numeric_limits<double>::denorm_min();
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return std::bit_cast<double>(v > 0.0 ? bits - 1 : bits + 1);
}

// The numbers certainly between two edges, each known to lie within its interval, the lower
// edge included and the upper left out (OpenSides.h): empty (low > high) where the intervals
// meet or overlap. An edge's bound equals the edge only where every step computing it was
// exact, and then both bounds do: so the upper edge's lower bound lies below it unless that
// edge is a double, which the number before it leaves out.
void InnerBetween(const TInterval& a, const TInterval& b, double& low, double& high) {
  const bool increasing = a.upper() <= b.lower();
  low = increasing ? a.upper() : b.upper();
  const TInterval& upper = increasing ? b : a;
  high = upper.lower() < upper.upper() ? upper.lower() : NextDown(upper.lower());
  if (!increasing && !(b.upper() <= a.lower())) low = 1.0, high = 0.0;
}

// A picture long enough to have spans beyond the last key keeps no parts, so has no caches.
static_assert(kPartsCacheBytes / (std::size_t(kLineCacheKeys) * sizeof(TValue)) <
              std::size_t(1) << (kSpanKeys + 1));

}  // namespace

int SpanKey(int lines) {
  return lines == 1 ? 0 : kLineKeys + int(std::bit_width(unsigned(lines))) - 2;
}

int PartsWithin(const TWindow& window, std::size_t programs) {
  const std::size_t each = std::size_t(std::max({window.width, window.height, 1})) *
                           std::size_t(kLineCacheKeys) * sizeof(TValue) *
                           std::max<std::size_t>(programs, 1);
  return int(std::min(kPartsCacheBytes / each, std::size_t(kMaxAxisParts)));
}

std::array<TTile, 4> QuartersOnTileGrid(const TTile& region) {
  const auto cut = [](int from, int count, int grid) {
    return count <= grid ? from + count : from + std::max(grid, count / 2 / grid * grid);
  };
  const int cm = cut(region.c0, region.c1 - region.c0, kTileColumns);
  const int rm = cut(region.r0, region.r1 - region.r0, kTileRows);
  return {TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
          TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}};
}

std::array<TTile, 4> Quarters(const TTile& region) {
  const int cm = region.c0 + (region.c1 - region.c0 + 1) / 2;
  const int rm = region.r0 + (region.r1 - region.r0 + 1) / 2;
  return {TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
          TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}};
}

TPictureGeometry::TPictureGeometry(const TWindow& window) {
  const TUpwardRounding upward;
  // Pixel c is centred on X1 + c (X2 - X1) / W, so its edges lie half a step either side.
  const TInterval step_x = (TInterval(window.x2) - window.x1) / double(window.width);
  const TInterval step_y = (TInterval(window.y2) - window.y1) / double(window.height);
  for (int c = 0; c <= window.width; ++c)
    column_edges_.push_back(TInterval(window.x1) + (TInterval(double(c)) - 0.5) * step_x);
  for (int r = 0; r <= window.height; ++r)
    row_edges_.push_back(TInterval(window.y2) - (TInterval(double(r)) - 0.5) * step_y);
}

TBox TPictureGeometry::BoxOf(int c0, int c1, int r0, int r1) const {
  return {HullOf(column_edges_[c0], column_edges_[c1]), HullOf(row_edges_[r0], row_edges_[r1])};
}

TInnerBounds TPictureGeometry::InnerBoundsOf(int column, int row) const {
  TInnerBounds inner;
  InnerBetween(column_edges_[column], column_edges_[column + 1], inner.x_low, inner.x_high);
  InnerBetween(row_edges_[row], row_edges_[row + 1], inner.y_low, inner.y_high);
  return inner;
}

}  // namespace faithful
