/*
 * Checks, prepares and runs postfix programs over boxes with a stack of decorated intervals.
 * WellFormed has to accept a program before EvaluateBox runs it, because the evaluation pops
 * operands without checking.
 */
#include "IntervalEvaluator.h"

#include "IntervalOps.h"

namespace faithful {

// Counts the stack depth without computing: X Y + goes 1, 2, 1 and passes, while X + fails at the
// operator.
bool WellFormed(const graph2d::TPostfixProgram& program) {
  int depth = 0;
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    if (tag == graph2d::kTagConstant || graph2d::IsVariable(tag)) {
      ++depth;
    } else if (graph2d::IsBinaryOperator(tag)) {
      if (depth < 2) return false;
      --depth;
    } else if (tag == graph2d::kCodeNegate || graph2d::IsFunctionCode(tag)) {
      if (depth < 1) return false;
    } else {
      // Unknown tags must be refused here, as EvaluateBox takes whatever it does not recognise for
      // a one-operand item.
      return false;
    }
  }
  return depth == 1;
}

graph2d::TPostfixProgram WithLettersFixed(const graph2d::TPostfixProgram& program,
                                          const graph2d::TVariableView& variables) {
  graph2d::TPostfixProgram fixed = program;
  for (graph2d::TPostfixItem& item : fixed) {
    if (item.Tag == graph2d::kTagEnd) break;
    if (item.Tag == 'X' || item.Tag == 'Y') continue;
    // A letter for which the view gives null stays in the program, and EvaluateBox then reads it
    // as 0.
    if (const double* value = variables.Of(item.Tag))
      item = {.Tag = graph2d::kTagConstant, .Value = *value};
  }
  return fixed;
}

TValue EvaluateBox(const graph2d::TPostfixProgram& program, const TBox& box) {
  TValue stack[graph2d::kProgramSize];
  int top = -1;
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    if (tag == graph2d::kTagConstant) {
      stack[++top] = {TInterval(item.Value, item.Value), TDecoration::Continuous};
    } else if (tag == 'X') {
      stack[++top] = {box.x, TDecoration::Continuous};
    } else if (tag == 'Y') {
      stack[++top] = {box.y, TDecoration::Continuous};
    } else if (graph2d::IsVariable(tag)) {
      // A letter left in the program reads as its unset field does.
      stack[++top] = {TInterval(0.0, 0.0), TDecoration::Continuous};
    } else if (graph2d::IsBinaryOperator(tag)) {
      // The right operand is on top, so X Y - pops Y and overwrites X with the difference.
      const TValue b = stack[top--];
      stack[top] = BinaryOf(tag, stack[top], b);
    } else {
      stack[top] = UnaryOf(tag, stack[top]);
    }
    // Every later item needs this value, so F is nowhere defined (or may fault) wherever it is.
    const TDecoration d = stack[top].decoration;
    // Operands still waiting below the top are simply abandoned.
    if (d == TDecoration::Nowhere || d == TDecoration::Fault) return stack[top];
  }
  return stack[0];
}

}  // namespace faithful
