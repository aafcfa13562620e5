// A witness of the curve in a pixel that holds a pole or a jump, sought along lines through it.
// Beside a pole the curve may come as close to it as one likes (x (x - 3) / (x - 3.001) = y
// for large y), closer than any sub-box of the pixel's grid that lies on one side of it, so
// the grid's boxes, each holding the pole, prove nothing. Along one line of the pixel, a
// horizontal one and a vertical one, the search halves only the segments on which F is not
// continuous (at most a few per level beside each pole or jump), down to kLineDepth levels:
// a segment on which F is continuous (its decoration says so) and has opposite signs at its
// ends, or a point where F is exactly 0, is a witness. Every point it uses lies within the
// pixel's inner bounds. At most kLineEvaluations segments are evaluated per line, so that the
// work stays small whatever F is.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include "IntervalSet.h"
#include "PixelDecider.h"

namespace faithful {

// Halvings of a line before its search stops.
inline constexpr int kLineDepth = 24;
// Segments evaluated per line at most.
inline constexpr int kLineEvaluations = 64;

// Whether the search proves a zero of F within the inner bounds; the witness into witness.
bool FindWitnessOnLines(const TSetEvaluator& evaluator, const TInnerBounds& inner,
                        TWitness& witness);

}  // namespace faithful
