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
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <cstdint>

#include "Interval.h"

namespace faithful {

// The two-operand items ("+", "-", "*", "/", "^"): a is the lower operand, b the top one.
TValue BinaryOf(std::uint8_t tag, const TValue& a, const TValue& b);
// The unary minus and the function codes.
TValue UnaryOf(std::uint8_t tag, const TValue& x);

}  // namespace faithful
