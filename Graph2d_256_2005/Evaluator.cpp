// The one-point postfix evaluator: runs the program on a stack of doubles, reading the
// variables from the plane as it meets them. Domain errors become messages; overflow and the
// like are faults.
#include "Graph2d_256_2005.h"
#include "Operations.h"

namespace graph2d {

double TDraw2D::EvaluatePostfix(const TPostfixProgram& program, std::string& message) const {
  if (message == kBadExpression || message == kBadNumber) return 0.0;
  message.clear();

  double stack[kProgramSize];
  int top = -1;
  TStatus status = TStatus::Ok;
  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    switch (tag) {
      case kTagConstant:
        stack[++top] = item.Value;
        continue;
      case 'X':
        stack[++top] = X;
        continue;
      case 'Y':
        stack[++top] = Y;
        continue;
      case 'T':
        stack[++top] = T;
        continue;
      case 'R':
        stack[++top] = R;
        continue;
      case 'S':
        stack[++top] = S;
        continue;
      case 'Z':
        stack[++top] = Z;
        continue;
      case 'K':
        stack[++top] = K;
        continue;
      case 'N':
        stack[++top] = N;
        continue;
      case '+':
      case '-':
      case '*':
      case '/':
      case '^':
        if (top < 1) {
          status = TStatus::BadExpression;
        } else {
          const double b = stack[top--];
          stack[top] = ops::Binary(tag, stack[top], b, status);
        }
        break;
      default:
        if (top < 0)
          status = TStatus::BadExpression;
        else
          stack[top] = ops::Unary(tag, stack[top], status);
        break;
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
