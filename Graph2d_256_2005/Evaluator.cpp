// The one-point postfix evaluator: runs the program on a stack of doubles, reading the
// variables from the plane as it meets them. Domain errors become messages; overflow and the
// like are faults.
#include "Graph2d_256_2005.h"
#include "Operations.h"

namespace graph2d {

double TDraw2D::EvaluatePostfix(const TPostfixProgram& program, std::string& message) const {
  if (message == kBadExpression || message == kBadNumber) return 0.0;
  message.clear();

  const TVariableView variables = Variables();
  double stack[kProgramSize];
  int top = -1;
  TStatus status = TStatus::Ok;
  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    if (tag == kTagConstant) {
      stack[++top] = item.Value;
    } else if (const double* variable = variables.Of(tag)) {
      stack[++top] = *variable;
    } else if (IsBinaryOperator(tag)) {
      if (top < 1) {
        status = TStatus::BadExpression;
        break;
      }
      const double b = stack[top--];
      stack[top] = ops::WithBinaryTag(
          tag, [&](auto t) { return ops::Binary<t.value>(stack[top], b, status); });
    } else {
      if (top < 0) {
        status = TStatus::BadExpression;
        break;
      }
      stack[top] =
          ops::WithUnaryTag(tag, [&](auto t) { return ops::Unary<t.value>(stack[top], status); });
    }
    if (status != TStatus::Ok) break;
  }
  // Exactly one value must be left; none or several mean operands and operators don't match.
  if (status == TStatus::Ok && top != 0) status = TStatus::BadExpression;
  if (status == TStatus::Ok) return stack[0];
  if (IsFault(status)) platform::RaiseFault(FaultOf(status));
  message = MessageOf(status);
  return 0.0;
}

}  // namespace graph2d
