// Enclosures of the elementary functions over intervals, for every argument.
//
// The C library's long double functions are used at round-to-nearest; the GNU C library
// documents their largest known errors for x86-64's 64-bit significand at a few units in the
// last place (sin, cos, tan, exp, log, atan alike), for all arguments, large ones included,
// since its argument reduction is exact; the enclosures are measured against a correctly
// rounded reference on each system (tests/EnclosureTest.cpp). arcsin and arccos are formed
// from arctan, as the evaluator defines them, since MinGW's asin and acos are not that
// accurate near 1. Each result is widened by kRelativeMargin (2^-58 of itself, 32 to 64 units
// in the last place of a 64-bit significand) and by the smallest normal long double, far
// beyond those bounds, and then rounded outward to doubles. sin and cos of arguments up to
// 2^24 are not the library's: they are computed here in long double, reduced by pi/2 in three
// parts and summed as Taylor series, in the caller's upward rounding, with errors bounded step
// by step far inside that margin; larger arguments get a margin growing with the argument, for C
// libraries that reduce it with a rounded pi (MinGW's); tan is their quotient as intervals. Each
// function must be called with the processor rounding upward (TUpwardRounding) and leaves it so.
#pragma once

#include "Interval.h"

namespace faithful {

// Each returns an enclosure of the function's values over x (x within its domain; the
// callers cut the argument to the domain first).
TInterval ExpOf(const TInterval& x);
TInterval LnOf(const TInterval& x);  // x > 0
TInterval ArctanOf(const TInterval& x);
TInterval SqrtOf(const TInterval& x);    // x >= 0
TInterval ArcsinOf(const TInterval& x);  // x within [-1, 1]
TInterval ArccosOf(const TInterval& x);  // x within [-1, 1]
TInterval SinOf(const TInterval& x);
TInterval CosOf(const TInterval& x);
// tan on an interval that holds no pole; false (and nothing written) when it may hold one.
bool TanOf(const TInterval& x, TInterval& result);
// cot, sec and csc likewise, where their poles (the zeros of sin, cos and sin) lie.
bool CotOf(const TInterval& x, TInterval& result);
bool SecOf(const TInterval& x, TInterval& result);
bool CscOf(const TInterval& x, TInterval& result);

// The hyperbolic functions and their inverses, the cube root and the logarithm to base 10, all
// formed from exp and ln (and sqrt, exact) in long double, as the ones above are from the C
// library: sums and quotients that lose no digits, and below 1/2, where e^x - e^-x and
// ln(1 + u) would, series whose tails lie below a unit in the last place. The cube root is
// not taken on trust at all: its bounds are checked by cubing them with directed rounding.
TInterval SinhOf(const TInterval& x);  // beyond the largest double where sinh is
TInterval CoshOf(const TInterval& x);  // likewise
TInterval TanhOf(const TInterval& x);
TInterval AsinhOf(const TInterval& x);
TInterval AcoshOf(const TInterval& x);  // x >= 1
TInterval AtanhOf(const TInterval& x);  // x within [-1, 1]: unbounded at either end
TInterval CbrtOf(const TInterval& x);
TInterval Log10Of(const TInterval& x);  // x >= 0: unbounded at 0

// atan2(y, x), the angle of (x, y) in (-pi, pi], over a box: exact bounds where the angle is a
// multiple of pi/2 or 0 (y = 0 is taken as +0, so that the negative x axis has the angle pi).
// Over a box that meets the negative x axis, where the angle jumps from near -pi below it to
// pi on it, or that holds (0, 0), where it is undefined, the result is [-pi, pi].
TInterval Atan2Of(const TInterval& y, const TInterval& x);
// pi between the doubles around it.
TInterval PiEnclosure();

}  // namespace faithful
