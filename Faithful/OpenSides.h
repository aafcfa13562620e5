// The pixels' convention, and the two proofs it needs beyond boxes of intervals.
//
// A pixel holds the points of its square with its left and lower sides and without its right
// and upper ones: [x0, x1) x [y0, y1), the sides left out belonging to its neighbours. So every
// point of the plane lies in exactly one pixel, and a line through pixel corners (y = x over
// -2..2) or along pixel edges draws one pixel wide. Witnesses lie in the half-open square
// (PixelDecider.h: the inner bounds stop short of the open sides).
//
// Where the curve touches a pixel's square only on an open side, boxes cannot prove the pixel
// empty: any finite set of closed boxes that covers the half-open square covers the touching
// point too, and F's enclosure over the box that holds it holds 0. Nor can boxes prove a pixel
// that the curve touches only at its closed corner. So, for rational programs
// (ExactProgram.h), whose value at a rational point is exact:
//  - a box of the pixel that reaches its right side x = x1 holds no point of the square where
//    F is 0 when dF/dx has one sign over the box, say > 0, and F <= 0 along the part of the
//    side that the box and the square share: for x < x1, F(x, y) < F(x1, y) <= 0. Likewise
//    at the upper side with dF/dy. F along the side is enclosed by intervals where that
//    settles it, otherwise computed exactly (the side's x1 is a rational, seldom a double);
//  - a pixel holds the curve where F is exactly 0 at its lower left corner (x0, y0).
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "Exact.h"
#include "ExactProgram.h"
#include "Expression.h"
#include "IntervalSet.h"
#include "Work.h"

namespace faithful {

enum class TSideProof : std::uint8_t { Proven, NotProven, Unpaid };

class TOpenSides {
 public:
  // The methods take F's evaluator, of the program given here.
  // The pixels of the window: x1..x2 over `width` columns, y1..y2 over `height` rows; program
  // is the one the evaluators given to the methods run (TSetEvaluator::Program).
  TOpenSides(std::span<const graph2d::TPostfixItem> program, const TWorkCosts& costs, double x1,
             double x2, double y1, double y2, int width, int height);

  bool Apply() const { return rational_; }
  // Whether no point of pixel (column, row)'s square in the box is a zero of F; where proven,
  // sign (if given) tells the sign F has there. The box lies in the pixel's box, F is defined
  // and continuous on it, and it reaches the pixel's right side where `right`, its upper side
  // where `top`.
  TSideProof EmptyBeside(const TSetEvaluator& f, const TBox& box, int column, int row, bool right,
                         bool top, TWork& work, int* sign = nullptr) const;
  // Whether F is exactly 0 at the pixel's lower left corner.
  TSideProof ZeroAtCorner(const TSetEvaluator& f, int column, int row, TWork& work) const;
  // Doubles nearest that corner, for the witness, and a box of doubles around it.
  std::pair<double, double> CornerNear(int column, int row) const;
  TBox CornerBox(int column, int row) const;

 private:
  // Proven where F has the sign `sign` (or is 0) all along the segment x by y.
  TSideProof SignAlong(const TSetEvaluator& f, const TExactInterval& x, const TExactInterval& y,
                       int sign, TWork& work) const;

  // x of the left side of a column (the last's right for `width`), y of the upper side of a
  // row (the last's lower for `height`).
  TRational ColumnEdge(int column) const;
  TRational RowEdge(int row) const;

  TWorkCosts costs_;
  bool rational_;
  TRational left_, top_, column_half_step_, row_half_step_;
};

}  // namespace faithful
