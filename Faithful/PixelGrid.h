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
