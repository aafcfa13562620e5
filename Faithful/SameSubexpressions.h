// Operations whose operands are one subexpression twice, joined into one operation on it, so
// that an interval evaluation no longer loses their dependency. Over a box, a - |a| holds 0
// wherever a >= 0 and 2a elsewhere, but the interval of a minus that of |a| is as wide as both
// together: 81 - x^2 - y^2 - |81 - x^2 - y^2| is 0 on a whole disc, which the two copies hide.
// The rewrite finds each such pair by value numbers (the same operation on the same operands,
// a constant by its bits, a letter by its name), so the two operands are the same function of
// the plane by construction, never merely equal text or equal values, and replaces the pair
// by one operation on a single copy, exact as a function of it:
//
//   a - a        0 where a is defined
//   a * a        sqr(a)
//   a - |a|      min(0, 2a)
//   |a| - a      max(0, -2a)
//   a + |a|      max(0, 2a)   (and |a| + a)
//   sin(a) / a   cos(xi) for some xi between 0 and a (the mean value theorem), undefined at a = 0
//
// Each joined operation takes the decoration and the faults of the pair it replaces (the
// pair's own interval evaluation, which also encloses the value) and narrows the range to the
// exact form's, so that no claim rests on the join alone. The joined items are one-operand
// items of the faithful programs only; no compiler emits them.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <cstdint>

#include "Interval.h"
#include "Program.h"

namespace faithful {

inline constexpr std::uint8_t kTagZeroOf = 0xF2;
inline constexpr std::uint8_t kTagMinusAbs = 0xF3;
inline constexpr std::uint8_t kTagAbsMinus = 0xF4;
inline constexpr std::uint8_t kTagPlusAbs = 0xF5;
inline constexpr std::uint8_t kTagSinOver = 0xF6;

inline constexpr bool IsJoinedTag(std::uint8_t tag) {
  return tag >= kTagZeroOf && tag <= kTagSinOver;
}

// The program with each pair above joined; a program without such pairs is left as it is.
// The program must be well formed (WellFormed).
TProgram WithSameSubexpressionsJoined(TProgramView program);

// A joined operation over the value of its single operand.
TValue JoinedOf(std::uint8_t tag, const TValue& a);

}  // namespace faithful
