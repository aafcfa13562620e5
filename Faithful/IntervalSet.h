// F over a box as a small set of intervals, for boxes where one interval says too little:
// where an operation meets a pole or a jump inside the box (1/x, tan, cot, sec, csc, x/abs(x),
// negative whole powers, 0 to a varying exponent, a logarithm's base 1; floor, ceil, sign, mod,
// atan2 across the negative x axis), its value is a few disjoint pieces, e.g. 1/[-1, 1] is
// (-inf, -1] and [1, inf), and floor([0.5, 2.5]) is 0, 1 and 2, each with its own decoration
// (Interval.h). A box is proven empty when no piece can hold 0.
//
// Branches. A piece made by a split remembers which side it took: the side of 0 of the
// divisor (or base) it split, the side of a pole, the side of 1 of a logarithm's base, the
// value a jump took (floor's, or the floor of mod's quotient), or the side of atan2's
// cut. Every point of the box takes
// exactly one side at each split, the same side wherever the same subexpression is split the
// same way again (tan(x)-tan(x) meets the same pole twice), so pieces whose remembered sides
// disagree are never combined. A piece may forget a side (when pieces merge, or past
// kMaxChoices): it then combines with more pieces, which only widens the set.
//
// The sets prove emptiness only. A witness of the curve (a sign change) needs F continuous on
// the box, which the ordinary evaluation (IntervalEvaluator.h) decides, and which no box with
// a split has.
//
// Every operation is the one of IntervalOps.h, applied piece by piece. One more fact is
// carried per piece: that F is nowhere 0 on it though its enclosure touches 0, as exp's does
// where it underflows below the smallest double (exp(-1000) is not 0). It holds only where |F|
// stays above a positive bound on the piece, never where F comes near 0 beside a point where
// it is undefined.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <cstdint>
#include <vector>

#include "AxisParts.h"
#include "Expression.h"
#include "IntervalEvaluator.h"

namespace faithful {

// Pieces a value keeps; past this the two nearest merge into their hull.
inline constexpr int kMaxPieces = 4;
// Branch choices a piece remembers.
inline constexpr int kMaxChoices = 4;
// Distinct subexpressions a program's choices can name (each choice holds the number in its
// upper 24 bits).
inline constexpr std::uint32_t kMaxSubexpressions = (std::uint32_t(1) << 24) - 1;

// What the program gives over a box: the ordinary value (for witnesses) and whether the box
// holds no point of the curve.
struct TBoxResult {
  TValue value;
  bool empty = false;
};

// The values F may take on a box, as far as the sets show: none at all where F is nowhere
// defined on it; nothing is known where some point may fault.
struct TSetSigns {
  bool fault = false;
  bool negative = false, zero = false, positive = false;
};

class TSetEvaluator {
 public:
  // The program must be well formed (WellFormed); the evaluator keeps a copy, with the pairs of
  // one subexpression joined (SameSubexpressions.h), split into at most max_parts parts per axis.
  explicit TSetEvaluator(TProgramView program, int max_parts = kMaxAxisParts);

  TProgramView Program() const { return program_; }
  // The program split by axis; the parts' values over a box let the ordinary evaluation run
  // the rest alone.
  const TAxisParts& Parts() const { return parts_; }

  // The ordinary evaluation, and where it neither proves the box empty nor finds F
  // continuous, the evaluation over sets. With parts (the values of Parts() over the box),
  // the ordinary evaluation runs the rest; the result is the same.
  TBoxResult Evaluate(const TBox& box, const TPartValues* parts = nullptr) const;
  // The ordinary evaluation alone, as Evaluate's.
  TValue EvaluateOrdinary(const TBox& box, const TPartValues* parts = nullptr) const {
    return parts ? EvaluateBox(parts_.rest, box, *parts) : EvaluateBox(program_, box);
  }
  // The evaluation over sets alone: true when no piece can hold 0 and no fault can occur.
  bool SetsProveEmpty(const TBox& box) const;
  // Whether Evaluate runs the sets after the ordinary evaluation gave v (not proven empty).
  bool WorthSets(const TValue& v) const;
  // The evaluation over sets alone: which signs F may take on the box.
  TSetSigns SetsSigns(const TBox& box) const;

 private:
  // Per item of the program: the number naming its subexpression (equal subexpressions share
  // it), and for abs the number of its argument.
  struct TItemInfo {
    std::uint32_t id = 0;
    std::uint32_t abs_of = 0;  // 0: not abs
  };

  TProgram program_;
  TAxisParts parts_;
  std::vector<TItemInfo> items_;
  // A program of more distinct subexpressions than a piece's choices can name is left to the
  // ordinary evaluation.
  bool sets_apply_ = true;
  bool has_exp_ = false;   // exp may underflow to a bound of 0
  bool has_sign_ = false;  // some S / abs(S) or abs(S) / S
};

}  // namespace faithful
