// A rational program over exact intervals, and its gradient over a box: what proves a pixel's
// open sides (OpenSides.h).
//
// A program is rational when it holds only numbers, letters, + - * /, the unary minus, sqr, abs,
// floor, ceil, sign, mod, min, max, the joined pairs a - a, a - |a|, |a| - a, a + |a|
// (SameSubexpressions.h) and powers whose exponent is a whole number of at most
// kExactPower given as a number: then F is a rational function on each piece between its
// jumps, with an exact value at every rational point where no divisor is 0.
// The exact evaluation gives up (nullopt) where a divisor may be 0, where mod may jump, where
// a floor's argument is too large to be taken exactly, where a value may pass
// 2^1022 (the program's evaluator faults beyond the largest double), where a number outgrows
// kExactBits, and where the work cannot pay for the next operation.
#pragma once

#include <optional>
#include <span>

#include "Exact.h"
#include "Expression.h"
#include "IntervalEvaluator.h"
#include "Work.h"

namespace faithful {

inline constexpr int kExactPower = 64;

bool IsRational(std::span<const graph2d::TPostfixItem> program);

// F over x and y (points where lo = hi) in exact interval arithmetic, each operation paid from
// work (Work.h: ExactWork). The program must be rational and well formed.
struct TExactResult {
  std::optional<TExactInterval> value;  // none where the evaluation gave up
  bool unpaid = false;                  // it gave up for want of work
};
TExactResult EvaluateExact(std::span<const graph2d::TPostfixItem> program, const TExactInterval& x,
                           const TExactInterval& y, TWork& work);

// Enclosures of F and of its partial derivatives over a box.
struct TGradient {
  TInterval value, dx, dy;
};

// Over a box where F is defined and continuous (the ordinary evaluation's decoration), F's
// gradient; nullopt where a divisor, or abs's or sign's argument, or a negative power's base
// may be 0, where floor, ceil or mod may jump, and where min or max may take either operand.
// The program must be rational; the processor must round upward (TUpwardRounding).
std::optional<TGradient> GradientOver(std::span<const graph2d::TPostfixItem> program,
                                      const TBox& box);

}  // namespace faithful
