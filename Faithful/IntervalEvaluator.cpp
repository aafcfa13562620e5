/*
 * Checks and prepares a postfix program and runs it over a box, giving an enclosure of F and a
 * decoration of what is known there. WellFormed follows the stack's depth without computing
 * values, and WithLettersFixed turns letters with known values into numbers. EvaluateBox takes
 * operands without counting them first, so the depth check belongs before it.
 */
#include "IntervalEvaluator.h"

#include <new>

#include "AxisParts.h"
#include "EvaluationStack.h"
#include "IntervalOps.h"
#include "SameSubexpressions.h"

namespace faithful {

// X Y + passes with depths 1, 2, 1. X + fails for want of an operand, X Y ends at 2, and an empty
// program ends at 0.
bool WellFormed(TProgramView program) {
  std::size_t depth = 0;
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    if (tag == graph2d::kTagConstant || graph2d::IsVariable(tag)) {
      ++depth;
    } else if (graph2d::IsBinaryItem(tag)) {
      if (depth < 2) return false;
      --depth;
    } else if (tag == graph2d::kCodeNegate || graph2d::IsFunctionCode(tag) ||
               graph2d::IsExtendedUnaryCode(tag) || IsJoinedTag(tag)) {
      if (depth < 1) return false;
    } else {
      return false;
    }
  }
  return depth == 1;
}

// Changes a copy. X and Y stay because they vary over the box, and a letter without a value stays
// too, to be read as 0 by EvaluateBox.
TProgram WithLettersFixed(TProgramView program, const graph2d::TVariableView& variables) {
  TProgram fixed = Kept(program);
  for (graph2d::TPostfixItem& item : fixed) {
    if (item.Tag == 'X' || item.Tag == 'Y') continue;
    if (const double* value = variables.Of(item.Tag))
      item = {.Tag = graph2d::kTagConstant, .Value = *value};
  }
  return fixed;
}

TValue EvaluateBox(TProgramView program, const TBox& box, const TPartValues& parts) {
  TEvaluationStack<TValue, graph2d::kProgramSize> stack;
  int top = -1;
  const auto push = [&](const TValue& v) {
    ++top;
    ::new (static_cast<void*>(&stack.Push(top))) TValue(v);
  };
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    if (tag == graph2d::kTagConstant) {
      push({TInterval(item.Value, item.Value), TDecoration::Continuous});
    } else if (tag == 'X') {
      push({box.x, TDecoration::Continuous});
    } else if (tag == 'Y') {
      push({box.y, TDecoration::Continuous});
    } else if (graph2d::IsVariable(tag)) {
      // A letter left in the program reads as its unset field does.
      push({TInterval(0.0, 0.0), TDecoration::Continuous});
    } else if (graph2d::IsBinaryItem(tag)) {
      // b is copied and top lowered first, so the result replaces the left operand.
      const TValue b = stack[top--];
      stack[top] = BinaryOf(tag, stack[top], b);
    } else if (tag == kTagXPart) {
      // For a part, the item's Value is an index into the given table, not a number in F.
      push(parts.x[std::size_t(item.Value)]);
    } else if (tag == kTagYPart) {
      push(parts.y[std::size_t(item.Value)]);
    } else {
      stack[top] = UnaryOf(tag, stack[top]);
    }
    // Every later item needs this value, so F is nowhere defined (or may fault) wherever it is.
    const TDecoration d = stack[top].decoration;
    if (d == TDecoration::Nowhere || d == TDecoration::Fault) return stack[top];
  }
  // A program that is not well formed (no value left, or more than one) decides nothing.
  if (top != 0) [[unlikely]]
    return {TInterval::whole(), TDecoration::Fault};
  return stack[0];
}

}  // namespace faithful
