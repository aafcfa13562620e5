// Runs a compiled program over a box of the plane: x and y range over intervals, the other
// variables are 0 unless fixed (WithLettersFixed), and the result encloses F at every point of the
// box where F is defined, decorated with what is known of F's domain and continuity there
// (Interval.h).
#pragma once

#include "Expression.h"
#include "Interval.h"
#include "Program.h"

namespace faithful {

// An axis-parallel box of the world plane.
struct TBox {
  TInterval x, y;
};

// The box provably holds no point of the curve: F is nowhere defined on it, or its enclosure
// of F excludes 0 and no fault can occur.
inline bool ProvenEmpty(const TValue& v) {
  return v.decoration == TDecoration::Nowhere ||
         (v.decoration != TDecoration::Fault && (v.range.lower() > 0.0 || v.range.upper() < 0.0));
}

// The program with every variable other than x and y replaced by its value in the view, as
// if that number had been typed in its place.
TProgram WithLettersFixed(TProgramView program, const graph2d::TVariableView& variables);

// Whether a program has the shape every evaluation needs: each operator finds its operands
// and exactly one value is left. A program that has not runs nowhere, whatever the point.
bool WellFormed(TProgramView program);

// The values over the box's x and y of the parts that a split program names (AxisParts.h), by
// number; none for a program that names none.
struct TPartValues {
  const TValue* x = nullptr;
  const TValue* y = nullptr;
};

// F over the box. The program must be well formed; the processor must round upward
// (TUpwardRounding). Evaluation ends early at the first item that is nowhere defined or may
// fault on the box, whose decoration is then the result's.
TValue EvaluateBox(TProgramView program, const TBox& box, const TPartValues& parts = {});

}  // namespace faithful
