// Each item of a compiled program as an operation on decorated intervals.
//
// Every operation has its real-number meaning: division is undefined at 0, ln at 0 and below,
// sqrt below 0, arcsin and arccos outside [-1, 1], tan at its poles. The power and the
// factorial are defined where the program's own evaluator defines them: a whole exponent
// (one whose nearest 32-bit integer equals it) takes any base, 0 to a negative power being a
// pole; any other exponent takes bases above the evaluator's threshold 1e-15; the factorial
// takes whole arguments from 0. A value beyond the largest double at a finite argument, a
// power's exponent or a factorial's argument whose nearest integer leaves 32 bits, are the
// evaluator's faults and decorate the result with Fault.
//
// The functions only the relation language has keep their real-number meaning too, with the
// domains the point evaluator gives them (Operations.h): acosh from 1, atanh inside (-1, 1),
// log10 above 0, log(a, b) for a base above 0 other than 1 (a pole there) and b above 0,
// atan2 everywhere but (0, 0), mod(a, b) for b other than 0; cot, sec and csc have poles where
// sin, cos and sin are 0, as tan's. floor, ceil, sign and mod jump: over a box that holds a
// jump they are defined but not continuous (Defined), so that no sign change across it is
// taken for a zero; so does atan2 over a box that meets the negative x axis, where the angle
// goes from near -pi below the axis to pi on it.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <cstdint>
#include <optional>

#include "Interval.h"

namespace faithful {

// The two-operand items ("+", "-", "*", "/", "^" and the two-operand function codes): a is the
// lower operand (the first argument), b the top one.
TValue BinaryOf(std::uint8_t tag, const TValue& a, const TValue& b);
// The unary minus and the function codes.
TValue UnaryOf(std::uint8_t tag, const TValue& x);

// The parts of mod and atan2 that the evaluation over sets (IntervalSet.h) splits apart.
// mod(a, b) at the points of the box where floor(a / b) is k, b excluding 0: none where no such
// point can be.
std::optional<TInterval> ModWhereFloorIs(const TInterval& a, const TInterval& b, double k);
// The floors of a / b over the box, b excluding 0.
TInterval ModFloors(const TInterval& a, const TInterval& b);
// Whether the box of atan2(y, x) holds (0, 0), and whether it meets the negative x axis
// without holding (0, 0).
bool Atan2HoldsOrigin(const TInterval& y, const TInterval& x);
bool Atan2MeetsCut(const TInterval& y, const TInterval& x);

}  // namespace faithful
