// F split into the parts that hold x alone and the parts that hold y alone, and the rest. The
// boxes and points of the faithful drawing line up: every box of one pixel column, and every
// point inside it, takes x from a few intervals that the whole column shares, and every row
// likewise for y. A part evaluated once per column (or row) and interval serves every pixel of
// that line, so that sin(x)^2 + cos(y)^3 - exp(x/2) ln(y^2 + 1) leaves each box only the last
// few operations, and no library call.
//
// A part is a maximal subexpression of at least one operation that holds no y (an x part) or
// no x (a y part): its parent holds both. A part that holds neither counts as x's. In the rest,
// each part is one item naming it (kTagXPart, kTagYPart, its number as the value). Evaluating
// the rest with the parts' values in their places (EvaluateBox) gives what the whole program
// gives, bit for bit: each operation meets the same operands in the same rounding mode, and a
// part whose own evaluation ended early (nowhere defined, or a fault) ends the rest at its
// place, where the whole program would have ended too, no earlier item having ended it.
#pragma once

#include <cstdint>
#include <vector>

#include "Expression.h"
#include "Program.h"

namespace faithful {

inline constexpr std::uint8_t kTagXPart = 0xF0;
inline constexpr std::uint8_t kTagYPart = 0xF1;
// Parts kept per axis at most, the largest first; any others stay in the rest as they are.
// Each costs a value per line and interval.
inline constexpr int kMaxAxisParts = 8;

struct TAxisParts {
  TProgram rest;
  // Each part as a program of its own, well formed.
  std::vector<TProgram> x, y;
};

// The program must be well formed (WellFormed); at most max_parts (up to kMaxAxisParts) per
// axis.
TAxisParts SplitByAxis(TProgramView program, int max_parts = kMaxAxisParts);

}  // namespace faithful
