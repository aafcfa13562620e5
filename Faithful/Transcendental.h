// Enclosures of the elementary functions over intervals, for every argument.
//
// The C library's long double functions are used at round-to-nearest; the GNU C library
// documents their largest known errors for x86-64's 64-bit significand at a few units in the
// last place (sin, cos, tan, exp, log, atan alike), for all arguments, large ones included,
// since its argument reduction is exact; the enclosures are measured against a correctly
// rounded reference on each system (tests/EnclosureTest.cpp). arcsin and arccos are formed
// from arctan, as the evaluator defines them, since MinGW's asin and acos are not that
// accurate near 1. Each result is widened by kRelativeMargin
// (64 such units) and by the smallest normal long double, far beyond those bounds, and then
// rounded outward to doubles. sin and cos of arguments up to 2^20 are first reduced here by
// pi/2 in three parts (a few units of error at most); all get a margin growing with the
// argument, for C libraries that reduce it with a rounded pi (MinGW's); tan is their quotient
// as intervals.
// Each function must be called with the processor rounding upward (TUpwardRounding) and
// leaves it so.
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

}  // namespace faithful
