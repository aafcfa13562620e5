// A witness of the curve in a pixel that holds a pole or a jump, sought along lines through it.
// Beside a pole the curve may come as close to it as one likes (x (x - 3) / (x - 3.001) = y
// for large y), closer than any sub-box of the pixel's grid that lies on one side of it, so
// the grid's boxes, each holding the pole, prove nothing. Along one line of the pixel, a
// horizontal one and a vertical one, the search halves only the segments on which F is not
// continuous (at most a few per level beside each pole or jump), down to kLineDepth levels:
// a segment on which F is continuous (its decoration says so) and has opposite signs at its
// ends, or a point where F is exactly 0, is a witness. Every point it uses lies within the
// pixel's inner bounds, so within its half-open square, short of the open sides
// (PixelDecider.h). At most kLineEvaluations segments are evaluated per line, and every
// evaluation is paid from the pixel's work (Work.h) as the deciders pay theirs: where one cannot
// be paid the search stops there, undone.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <cstdint>

#include "IntervalSet.h"
#include "PixelDecider.h"
#include "Work.h"

namespace faithful {

// Halvings of a line before its search stops.
inline constexpr int kLineDepth = 24;
// Segments evaluated per line at most.
inline constexpr int kLineEvaluations = 64;

// Found: a zero of F within the inner bounds, its witness given; Unpaid: the work left could
// not pay for an evaluation the search needed, and it stopped.
enum class TLineSearch : std::uint8_t { Found, NotFound, Unpaid };

// costs: what an evaluation of the evaluator's program costs; work: what the search may spend,
// on return what it left.
TLineSearch FindWitnessOnLines(const TSetEvaluator& evaluator, const TWorkCosts& costs,
                               const TInnerBounds& inner, TWitness& witness, TWork& work);

}  // namespace faithful
