#include "IntervalEvaluator.h"

#include <new>

#include "AxisParts.h"
#include "IntervalOps.h"

namespace faithful {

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
    if (const double* value = variables.Of(item.Tag))
      item = {.Tag = graph2d::kTagConstant, .Value = *value};
  }
  return fixed;
}

namespace {

// The stack's storage, left unconstructed: a program uses a few of its places, and
// constructing all of them would cost more than a short evaluation.
union TStack {
  TStack() {}
  TValue at[graph2d::kProgramSize];
};

}  // namespace

TValue EvaluateBox(const graph2d::TPostfixProgram& program, const TBox& box,
                   const TPartValues& parts) {
  TStack stack;
  int top = -1;
  const auto push = [&](const TValue& v) {
    ::new (static_cast<void*>(&stack.at[++top])) TValue(v);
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
    } else if (graph2d::IsBinaryOperator(tag)) {
      const TValue b = stack.at[top--];
      stack.at[top] = BinaryOf(tag, stack.at[top], b);
    } else if (tag == kTagXPart) {
      push(parts.x[std::size_t(item.Value)]);
    } else if (tag == kTagYPart) {
      push(parts.y[std::size_t(item.Value)]);
    } else {
      stack.at[top] = UnaryOf(tag, stack.at[top]);
    }
    // Every later item needs this value, so F is nowhere defined (or may fault) wherever it is.
    const TDecoration d = stack.at[top].decoration;
    if (d == TDecoration::Nowhere || d == TDecoration::Fault) return stack.at[top];
  }
  return stack.at[0];
}

}  // namespace faithful
