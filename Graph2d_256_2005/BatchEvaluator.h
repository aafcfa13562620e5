// Evaluates one compiled program at many points at once.
//
// The program is planned once: constants and variables become operands of the operations
// that use them instead of values pushed on a stack, and each operation then runs as one
// tight loop over all the points. Every value is computed by the same operation functions as
// the one-point evaluator, so each point gets exactly the value, message or fault that
// EvaluatePostfix would give it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Expression.h"
#include "Operations.h"

namespace graph2d {

class TDraw2D;

class TBatchEvaluator {
 public:
  // Plans the program; variables other than X and Y are read from the plane at each Evaluate.
  TBatchEvaluator(const TPostfixProgram& program, const TDraw2D& plane);

  // F at (x[k], y[k]) for k < n into values[k], with status[k] saying whether that point's
  // evaluation succeeded, and if not, which message or fault it ends with.
  void Evaluate(const double* x, const double* y, std::size_t n, double* values, TStatus* status);

 private:
  enum class TSource : std::uint8_t { Slot, X, Y, Constant, Variable };
  struct TOperand {
    TSource source = TSource::Constant;
    std::uint16_t slot = 0;
    double value = 0.0;
    const double* variable = nullptr;
  };
  enum class TKind : std::uint8_t { Binary, Unary, WholePower };
  struct TOperation {
    TKind kind;
    std::uint8_t tag;
    TOperand a, b;
    std::uint16_t out;
    // WholePower: the exponent; Binary: the small whole power its result is raised to (1 for
    // none), when a "^" with a constant exponent follows it directly.
    std::int32_t exponent;
  };

  void Plan(const TPostfixProgram& program, const TDraw2D& plane);
  const double* Resolve(const TOperand& operand, const double* x, const double* y,
                        double& constant) const;

  std::vector<TOperation> operations_;
  TOperand result_;
  bool structural_error_ = false;  // operands and operators don't match
  std::size_t slots_ = 0;
  std::size_t capacity_ = 0;
  std::vector<double> slot_values_;
};

}  // namespace graph2d
