// The postfix compiler: shunting-yard over the encoded expression.
//
//   precedence, tightest first: function call > "^" > "*" "/" > unary minus > "+" "-"
//   all binary operators associate to the left; a unary minus never pops another.
//
// The program and the operator stack have fixed capacities; a text that needs more is
// rejected as a bad expression rather than written past either.
#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

constexpr double kPi = 3.141592653589793;

// Whether an incoming operator pops the operator on top of the stack.
bool Pops(std::uint8_t incoming, std::uint8_t top) {
  if (top == '(') return false;
  if (IsFunctionCode(top)) return true;
  switch (incoming) {
    case '+':
    case '-':
      return IsBinaryOperator(top) || top == kCodeNegate;
    case '*':
    case '/':
      return top == '*' || top == '/' || top == '^';
    case '^':
      return top == '^';
    case kCodeNegate:
      return IsBinaryOperator(top);
    default:  // a function pops only functions
      return false;
  }
}

class TCompilation {
 public:
  explicit TCompilation(TPostfixProgram& program) : program_(program) {
    program_.fill(TPostfixItem{});
  }

  // Each returns false when a capacity is exceeded.
  bool Append(std::uint8_t tag, double value = 0.0) {
    if (length_ >= kMaxExpressionItems) return false;
    program_[length_++] = TPostfixItem{tag, value};
    return true;
  }
  bool Push(std::uint8_t tag) {
    if (depth_ >= kMaxOperatorStack) return false;
    stack_[depth_++] = tag;
    return true;
  }
  bool Empty() const { return depth_ == 0; }
  std::uint8_t Top() const { return stack_[depth_ - 1]; }
  void Drop() { --depth_; }
  bool PopToProgram() { return Append(stack_[--depth_]); }
  // Pops until the stack is empty or "(" is on top.
  bool PopGroup() {
    while (!Empty() && Top() != '(')
      if (!PopToProgram()) return false;
    return true;
  }

 private:
  TPostfixProgram& program_;
  std::size_t length_ = 0;
  std::array<std::uint8_t, kMaxOperatorStack> stack_{};
  std::size_t depth_ = 0;
};

enum class TOutcome { Compiled, GroupLeftOpen, BadNumber, BadExpression };

TOutcome Compile(std::string_view encoded, TPostfixProgram& work) {
  TCompilation c(work);
  TToken token;
  for (std::size_t pos = 0; NextToken(encoded, pos, token);) {
    bool ok = true;
    std::size_t advance = 1;
    const std::uint8_t kind = token.Kind;
    if (kind == kTagBadNumber) {
      return TOutcome::BadNumber;
    } else if (kind == kTagConstant) {
      ok = c.Append(kTagConstant, token.Value);
      advance = token.Length;
    } else if (IsVariable(kind)) {
      ok = c.Append(kind);
    } else if (kind == kTagPi) {
      ok = c.Append(kTagConstant, kPi);
    } else if (kind == '(') {
      ok = c.Push('(');
    } else if (kind == ')') {
      ok = c.PopGroup();
      if (ok && c.Empty()) return TOutcome::BadExpression;
      if (ok) c.Drop();
    } else {
      while (ok && !c.Empty() && Pops(kind, c.Top())) ok = c.PopToProgram();
      ok = ok && c.Push(kind);
    }
    if (!ok) return TOutcome::BadExpression;
    pos += advance;
  }
  if (!c.PopGroup()) return TOutcome::BadExpression;
  return c.Empty() ? TOutcome::Compiled : TOutcome::GroupLeftOpen;
}

}  // namespace

void TDraw2D::CompilePostfix(std::string_view text, std::string& message,
                             TPostfixProgram& program) {
  const std::string encoded = EncodeExpression(text);
  if (encoded == kBadExpression || encoded == kBadNumber) {
    message = encoded;
    return;
  }
  TPostfixProgram work;
  const TOutcome outcome = Compile(encoded, work);
  // A group left open at the end still delivers its program; every other failure leaves the
  // caller's program as it was.
  if (outcome == TOutcome::Compiled || outcome == TOutcome::GroupLeftOpen) program = work;
  message = outcome == TOutcome::Compiled    ? std::string_view()
            : outcome == TOutcome::BadNumber ? kBadNumber
                                             : kBadExpression;
}

}  // namespace graph2d
