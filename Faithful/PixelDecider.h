// Decides one pixel: proven to hold a point of the curve, proven to hold none, or undecided.
//
// The pixel's box is halved kSubPixelDepth times in each direction along a grid of
// (2^kSubPixelDepth + 1)^2 points, computed once by the same halvings, so that the corners of
// every sub-box are grid points inside it. A sub-box whose enclosure of F excludes 0 (or on
// which F is nowhere defined) is empty; the pixel is empty when all of its sub-boxes are. A
// sub-box on which F is defined and continuous proves the pixel when F has opposite signs at
// two of its corners or its centre (a segment between them lies in the sub-box, so F is 0 on
// it), or is exactly 0 at one of them, or at a point of an axis through the sub-box. F at a
// grid point is evaluated once, when it is first needed.
//
// The pixel's box is its exact square rounded outward, so it reaches up to an ulp beyond the
// square; a zero found there may belong to the neighbour. So every point a witness uses is
// taken inside the square's inner bounds (the box rounded inward): a grid point is moved onto
// them, and a sub-box that does not reach them offers no witness. A pixel narrower than the
// doubles around it has no inner bounds at all: it can be proven empty, never curve.
//
// Boxes are proven empty by the set evaluation where a pole or a jump lies inside
// (IntervalSet.h). Subdivision stops early where it cannot make progress, so that the work per
// pixel stays small even where no pixel can be decided: when F's enclosure holds 0 (or the
// evaluator faults) at the corners and the centre of a box, since every quarter holds the
// centre and a corner; and when two halvings have shrunk a box's enclosure of F by less than
// kNoShrink, as where rounding, not the box, makes its width. Such pixels are undecided,
// unless F is not continuous on the pixel (a pole or a jump inside) and a line through it shows
// a zero beside the pole (LineWitness.h).
#pragma once

#include <array>
#include <cstdint>

#include "AxisCache.h"
#include "Expression.h"
#include "IntervalSet.h"

namespace faithful {

enum class TPixelKind : std::uint8_t { Empty, Curve, Undecided };

// What proved a curve pixel: F is defined and continuous on a box of the pixel that holds
// both points, and has opposite signs at them; or the two points are one at which F is 0.
struct TWitness {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Levels of halving below a pixel before it is called undecided: 8 by 8 boxes at most.
inline constexpr int kSubPixelDepth = 3;
// Two levels of halving that leave a box's enclosure wider than this share of the one two
// levels up are no progress.
inline constexpr double kNoShrink = 0.75;

// Bounds that lie inside the pixel's exact square; empty along an axis where low > high.
struct TInnerBounds {
  double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
  bool Empty() const { return !(x_low <= x_high && y_low <= y_high); }
};

// Points of the grid along each axis of a pixel. Along one axis the grid has 2 (kSubGrid - 1) - 1
// sub-intervals (the whole, its halves, and so on down to single steps) and kSubGrid points:
// the keys of a line's cache.
inline constexpr int kSubGrid = (1 << kSubPixelDepth) + 1;
inline constexpr int kLineKeys = 2 * (kSubGrid - 1) - 1 + kSubGrid;

// Where the values of F's parts (AxisParts.h) are kept for the pixel's column and row: every
// pixel of a column has the same grid along x, and of a row along y. Without caches every
// evaluation runs the whole program.
struct TPixelLines {
  TLineCaches caches;
  int column = 0, row = 0;
};

class TPixelDecider {
 public:
  // pixel encloses the exact square, inner lies within it; both depend on the column alone
  // along x and on the row alone along y, as the lines' caches need. The processor must round
  // upward (TUpwardRounding) while this is used.
  TPixelDecider(const TSetEvaluator& evaluator, const TBox& pixel, const TInnerBounds& inner,
                const TPixelLines& lines = {});
  TPixelKind Decide(TWitness& witness);

 private:
  // Unresolved: F is defined there but its enclosure holds 0; Fault: the evaluator faults.
  enum class TSign : std::uint8_t { Unknown, Positive, Negative, Zero, None, Unresolved, Fault };

  // parent and grandparent: the widths of the enclosures of the boxes one and two levels up.
  TPixelKind DecideBox(int i0, int i1, int j0, int j1, double parent, double grandparent,
                       TWitness& witness);
  bool Hopeless(int i0, int i1, int j0, int j1);
  bool FindWitness(int i0, int i1, int j0, int j1, TWitness& witness);
  TSign SignAt(double x, double y, const TPartValues* parts) const;
  TSign GridSign(int i, int j);
  // The parts' values over a box or a point of the grid, given by the keys and intervals of
  // its column and row; null where they are not kept.
  const TPartValues* PartsOver(int x_key, const TInterval& x, int y_key, const TInterval& y);

  const TSetEvaluator& evaluator_;
  TInnerBounds inner_;
  TPixelLines lines_;
  TPartsRoom room_;
  std::array<double, kSubGrid> xs_, ys_;
  // The grid points moved onto the inner bounds: where witnesses are sought.
  std::array<double, kSubGrid> wxs_, wys_;
  std::array<TSign, kSubGrid * kSubGrid> signs_{};
};

}  // namespace faithful
