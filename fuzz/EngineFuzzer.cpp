// Equation text -> CompilePostfix -> EvaluatePostfix at a handful of points.
//
// Invariants: compiling gives no message or one of the compiler's two texts, and a delivered
// program ends in end items; evaluating either succeeds with a finite value, stops with one of
// the engine's texts, or raises a fault carrying one of the platform's texts.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "FloatFault.h"
#include "FuzzSupport.h"
#include "Graph2d_256_2005.h"
#include "Operations.h"

namespace {

struct TPoint {
  double x, y;
};

constexpr TPoint kPoints[] = {
    {0.0, 0.0},    {1.0, -1.0},   {-1.0, 1.0},     {0.5, -2.5},    {-2.5, 0.5},
    {1e-300, 1.0}, {1e300, -1.0}, {-1e300, 1e300}, {DBL_MAX, 2.0}, {0x1p-1074, -0.0},
};

// Returns false when the input met the power's designed cost, and so was not judged.
bool CheckEvaluation(graph2d::TDraw2D& plane, const graph2d::TPostfixProgram& program,
                     const std::string& compile_message) {
  for (const TPoint& p : kPoints) {
    plane.X = p.x;
    plane.Y = p.y;
    std::string message = compile_message;
    graph2d::ops::RefillPowerBudget();
    try {
      const double value = plane.EvaluatePostfix(program, message);
      if (graph2d::ops::PowerBudgetSpent()) return false;
      if (!compile_message.empty()) {
        if (message != compile_message) fuzz::Fail("compile message not passed through", message);
      } else if (message.empty()) {
        if (!std::isfinite(value)) fuzz::Fail("non-finite result", std::to_string(value));
      } else if (!fuzz::OneOf(message, fuzz::kEngineTexts)) {
        fuzz::Fail("unknown evaluation message", message);
      }
    } catch (const platform::EFault& fault) {
      if (graph2d::ops::PowerBudgetSpent()) return false;
      if (!fuzz::OneOf(fault.what(), fuzz::kFaultTexts)) fuzz::Fail("unknown fault", fault.what());
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static graph2d::TDraw2D plane;
  graph2d::TPostfixProgram program;
  program.fill(graph2d::TPostfixItem{'$', 7.0});
  std::string message = "stale";
  plane.CompilePostfix(text, message, program);
  if (message.empty()) {
    if (program[graph2d::kProgramSize - 1].Tag != graph2d::kTagEnd)
      fuzz::Fail("program without end item", text);
  } else if (message != graph2d::kBadExpression && message != graph2d::kBadNumber) {
    fuzz::Fail("unknown compile message", message);
  }
  return CheckEvaluation(plane, program, message) ? 0 : -1;
}
