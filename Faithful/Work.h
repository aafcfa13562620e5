// The faithful drawing's work, counted rather than timed, so that it is bounded whatever the
// equation and a picture is the same for any number of threads and on any machine.
//
// Every evaluation is charged the items of the whole program, each weighted by roughly what
// it costs over intervals (a unit is about one interval addition; a sine 80 of them), even
// where the parts of one letter (AxisParts.h) come from a line's cache: which evaluation fills
// a cache entry depends on the threads, and this charge covers the filling. A picture may
// spend kWorkPerPixel units per pixel, shared out from the whole plane down to the tiles (each
// region handing what it has to its parts in turn by their pixels, what a part leaves going on
// to the next, and what the regions proven empty leave going to the tiles); within a tile the
// regions and pixels draw from its pool in turn, and what a strip's tiles leave goes to the
// pixels that ran out (WorkShares.h). So the work saved where whole regions are proven empty at
// once goes to the pixels the curve crosses, and a long program subdivides less. What cannot
// be paid for is undecided.
#pragma once

#include <cstdint>
#include <span>

#include "Expression.h"

namespace faithful {

using TWork = std::int64_t;

// The work a picture may spend per pixel: at 500 by 500 about 2.5 seconds of one core, at
// the 4 to 5 nanoseconds a unit takes (bench/FaithfulWorkBench.cpp).
inline constexpr TWork kWorkPerPixel = 2000;
// What a picture may spend however few its pixels: a small picture takes little time in any
// case, and is decided as far as its pixels' depth allows.
inline constexpr TWork kWorkPerPicture = kWorkPerPixel * 160 * 160;
// What a tile's first round keeps for each pixel it has not reached (WorkShares.h: TTilePool).
inline constexpr TWork kReservePerPixel = kWorkPerPixel;
// What a pixel may spend in its tile's first round, however much the tile has. Once every tile
// of a strip of columns has had its first round, what the tiles left goes to the pixels that
// ran out, each decided anew (FaithfulPicture.h): so pixels that no work could decide take no
// more than this from those that a little more work decides.
inline constexpr TWork kFirstPixelWork = 64 * kWorkPerPixel;

// What one evaluation of a program costs, by kind.
struct TWorkCosts {
  TWork ordinary = 0;  // the ordinary evaluation, over a box or at a point
  TWork sets = 0;      // the evaluation over sets (IntervalSet.h), where it runs too
  TWork gradient = 0;  // F and its partial derivatives over a box (ExactProgram.h)
};

// One operation of the exact evaluation (ExactProgram.h) on numbers of up to `bits` bits: a few
// multiplications of them, each taking time as the square of their length.
inline TWork ExactWork(std::size_t bits) {
  constexpr TWork kOperation = 160, kSquareLimbs = 32;
  const TWork limbs = TWork(bits / 32 + 1);
  return kOperation + kOperation * limbs * limbs / kSquareLimbs;
}

// The program's items up to its end item, weighted.
TWorkCosts CostsOf(std::span<const graph2d::TPostfixItem> program);

// The share of `left` for a part of `part` pixels among `remaining` not yet decided: left *
// part / remaining, rounded down, without overflow (and with one division where the product
// fits, as it nearly always does).
inline TWork ShareOf(TWork left, std::int64_t part, std::int64_t remaining) {
  if (remaining <= part) return left;
  constexpr TWork kProductFits = TWork(1) << 40;
  constexpr std::int64_t kPartFits = std::int64_t(1) << 22;
  if (left < kProductFits && part < kPartFits) return left * part / remaining;
  return left / remaining * part + left % remaining * part / remaining;
}

}  // namespace faithful
