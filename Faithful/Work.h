// The faithful drawing's work, counted rather than timed, so that it is bounded whatever the
// equation and a picture is the same for any number of threads and on any machine.
//
// Every evaluation is charged the items of the whole program, each weighted by roughly what
// it costs over intervals (a unit is about one interval addition; a sine about 64 of them),
// even where the parts of one letter (AxisParts.h) come from a line's cache: which evaluation
// fills a cache entry depends on the threads, and this charge covers the filling. A picture
// may spend kWorkPerPixel units per pixel. Each region hands what it has left to its parts in
// turn, a part taking its pixels' share of what is left, and what a part leaves goes on to the
// next: so the work saved where whole regions are proven empty at once goes to the pixels the
// curve crosses, and a long program subdivides less. What cannot be afforded is undecided.
#pragma once

#include <cstdint>
#include <span>

#include "Expression.h"

namespace faithful {

using TWork = std::int64_t;

// The work a picture may spend per pixel, on average: at 500 by 500 about 2.4 seconds of one
// core at the cost each weight stands for.
inline constexpr TWork kWorkPerPixel = 2400;

// What one evaluation of a program costs, by kind.
struct TWorkCosts {
  TWork ordinary = 0;  // the ordinary evaluation, over a box or at a point
  TWork sets = 0;      // the evaluation over sets (IntervalSet.h), where it runs too
};

// The program's items up to its end item, weighted.
TWorkCosts CostsOf(std::span<const graph2d::TPostfixItem> program);

// The share of `left` for a part of `part` pixels among `remaining` not yet decided: left *
// part / remaining, rounded down, without overflow.
inline TWork ShareOf(TWork left, std::int64_t part, std::int64_t remaining) {
  if (remaining <= part) return left;
  return left / remaining * part + left % remaining * part / remaining;
}

}  // namespace faithful
