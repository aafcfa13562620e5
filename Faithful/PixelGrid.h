// The grid below a pixel (PixelDecider.h), shared by the deciders of curves and of relations:
// the points of each axis made by halving, and the keys of the lines' caches that name its
// sub-intervals and points.
#pragma once

#include <algorithm>
#include <array>

#include "PixelDecider.h"

namespace faithful {

// Fills at[from + 1 .. to - 1] by halving, ends given.
template <std::size_t N>
void Halve(std::array<double, N>& at, int from, int to) {
  if (to - from < 2) return;
  const int middle = (from + to) / 2;
  at[middle] = std::clamp(at[from] / 2 + at[to] / 2, at[from], at[to]);
  Halve(at, from, middle);
  Halve(at, middle, to);
}

// The grid over a box: its points along each axis by halving (xs, ys), and the same moved onto
// the inner bounds (wxs, wys), where witnesses are sought. Each axis is moved onto its own
// bounds where it has them, so that a column's points are the same whatever the row, and a
// row's whatever the column (the lines' caches key on that).
using TGridAxis = std::array<double, kSubGrid>;
inline void LayGrid(const TBox& box, const TInnerBounds& inner, TGridAxis& xs, TGridAxis& ys,
                    TGridAxis& wxs, TGridAxis& wys) {
  xs.front() = box.x.lower();
  xs.back() = box.x.upper();
  ys.front() = box.y.lower();
  ys.back() = box.y.upper();
  Halve(xs, 0, kSubGrid - 1);
  Halve(ys, 0, kSubGrid - 1);
  wxs = xs;
  wys = ys;
  for (int i = 0; i < kSubGrid; ++i) {
    if (inner.x_low <= inner.x_high) wxs[i] = std::clamp(xs[i], inner.x_low, inner.x_high);
    if (inner.y_low <= inner.y_high) wys[i] = std::clamp(ys[i], inner.y_low, inner.y_high);
  }
}

// The key of the grid's sub-interval [from, to]: the whole is 0, its halves 1 and 2, and so on
// down; of the point i, the number after them all.
constexpr int IntervalKey(int from, int to) {
  const int length = to - from;
  return (kSubGrid - 1) / length - 1 + from / length;
}
constexpr int PointKey(int i) {
  return IntervalKey(kSubGrid - 2, kSubGrid - 1) + 1 + i;
}
static_assert(PointKey(kSubGrid - 1) == kLineKeys - 1);

}  // namespace faithful
