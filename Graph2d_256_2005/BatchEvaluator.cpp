#include "BatchEvaluator.h"

#include <algorithm>
#include <type_traits>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

// Whole powers up to this size run as unrolled multiplications; larger ones go through
// IntPower with its shortcut.
constexpr std::int32_t kMaxUnrolledPower = 16;

// Where an operation reads an operand: a run of values, or one value for every point.
struct TArray {
  const double* p;
  double operator[](std::size_t k) const { return p[k]; }
};
struct TScalar {
  double v;
  double operator[](std::size_t) const { return v; }
};

// Records the first failure of a point; the value of a failed point is 0 from then on, so
// nothing undefined travels through the operations that follow.
inline double Settle(double r, TStatus s, TStatus& point) {
  if (s == TStatus::Ok) [[likely]]
    return r;
  if (point == TStatus::Ok) point = s;
  return 0.0;
}

// The smallest double that is not below the extended threshold: for a double b,
// |b| < kEpsilon exactly when |b| < kDivisorLimit, a test that needs no extended arithmetic.
const double kDivisorLimit = [] {
  double limit = static_cast<double>(ops::kEpsilon);
  if (static_cast<long double>(limit) < ops::kEpsilon) limit = __builtin_nextafter(limit, 1.0);
  return limit;
}();

// A store to a double that overflows raises the x87 overflow flag (the exception is masked and
// the value becomes infinite), so one look at the flag after a whole pass tells whether any
// point overflowed, without a test per point.
inline void ClearOverflowFlag() {
  asm volatile("fnclex" ::: "memory");
}
inline bool OverflowFlagRaised() {
  std::uint16_t status_word;
  asm volatile("fnstsw %0" : "=m"(status_word) : : "memory");
  return (status_word & 0x08) != 0;
}

// After a plain pass: an infinite result is an overflow at that point (operands are finite,
// and the value of a point that failed earlier is 0).
void SettleOverflows(double* out, TStatus* status, std::size_t n) {
  if (!OverflowFlagRaised()) [[likely]]
    return;
  for (std::size_t k = 0; k < n; ++k)
    if (__builtin_isinf(out[k])) out[k] = Settle(out[k], TStatus::Overflow, status[k]);
}

// v to a small whole power by the rounded products IntPower forms (its first, 1 * v, is v).
// Count 0 means a count known only at run time.
template <std::int32_t Count>
inline double RaiseSmall(double v, std::int32_t count = Count) {
  double r = v;
  for (std::int32_t i = 1; i < count; ++i) r = static_cast<double>(static_cast<long double>(r) * v);
  return r;
}

// Runs loop with the power as a compile-time constant for the common squares and cubes.
template <class TLoop>
void WithPower(std::int32_t power, TLoop&& loop) {
  switch (power) {
    case 1:
      return loop([](double v) { return v; });
    case 2:
      return loop([](double v) { return RaiseSmall<2>(v); });
    case 3:
      return loop([](double v) { return RaiseSmall<3>(v); });
    default:
      return loop([power](double v) { return RaiseSmall<0>(v, power); });
  }
}

// Sums, differences, products and quotients run as plain loops over the points, the way the
// one-point evaluator computes each of them; the rare failures are sorted out afterwards.
// power > 1 raises each result to that whole power in the same pass, for the common
// "(...)^2"; an overflow there, like one in the operation, leaves an infinite value.
template <std::uint8_t Tag, class A, class B>
void BinaryLoop(A a, B b, std::int32_t power, double* out, TStatus* status, std::size_t n) {
  if constexpr (Tag == '^') {
    for (std::size_t k = 0; k < n; ++k) {
      TStatus s = TStatus::Ok;
      const double r = ops::Power(a[k], b[k], s);
      out[k] = Settle(r, s, status[k]);
    }
    return;
  } else {
    const auto apply = [](long double x, double y) {
      if constexpr (Tag == '+')
        return static_cast<double>(x + y);
      else if constexpr (Tag == '-')
        return static_cast<double>(x - y);
      else if constexpr (Tag == '*')
        return static_cast<double>(x * y);
      else
        return static_cast<double>(x / y);
    };
    ClearOverflowFlag();
    WithPower(power, [&](auto raise) {
      for (std::size_t k = 0; k < n; ++k) out[k] = raise(apply(a[k], b[k]));
    });
    if constexpr (Tag == '/') {
      // A divisor below the threshold fails before any dividing is done.
      bool any = false;
      if constexpr (std::is_same_v<B, TScalar>) {
        any = __builtin_fabs(b.v) < kDivisorLimit;
      } else {
        for (std::size_t k = 0; k < n; ++k) any |= __builtin_fabs(b[k]) < kDivisorLimit;
      }
      if (any)
        for (std::size_t k = 0; k < n; ++k)
          if (__builtin_fabs(b[k]) < kDivisorLimit)
            out[k] = Settle(0.0, TStatus::DivisionByZero, status[k]);
    }
    SettleOverflows(out, status, n);
  }
}

template <std::uint8_t Tag>
void BinaryOperands(bool a_scalar, bool b_scalar, const double* a, double av, const double* b,
                    double bv, std::int32_t power, double* out, TStatus* status, std::size_t n) {
  if (a_scalar && b_scalar)
    BinaryLoop<Tag>(TScalar{av}, TScalar{bv}, power, out, status, n);
  else if (a_scalar)
    BinaryLoop<Tag>(TScalar{av}, TArray{b}, power, out, status, n);
  else if (b_scalar)
    BinaryLoop<Tag>(TArray{a}, TScalar{bv}, power, out, status, n);
  else
    BinaryLoop<Tag>(TArray{a}, TArray{b}, power, out, status, n);
}

void Binary(std::uint8_t tag, bool a_scalar, bool b_scalar, const double* a, double av,
            const double* b, double bv, std::int32_t power, double* out, TStatus* status,
            std::size_t n) {
  switch (tag) {
    case '+':
      return BinaryOperands<'+'>(a_scalar, b_scalar, a, av, b, bv, power, out, status, n);
    case '-':
      return BinaryOperands<'-'>(a_scalar, b_scalar, a, av, b, bv, power, out, status, n);
    case '*':
      return BinaryOperands<'*'>(a_scalar, b_scalar, a, av, b, bv, power, out, status, n);
    case '/':
      return BinaryOperands<'/'>(a_scalar, b_scalar, a, av, b, bv, power, out, status, n);
    default:
      return BinaryOperands<'^'>(a_scalar, b_scalar, a, av, b, bv, power, out, status, n);
  }
}

template <std::uint8_t Tag>
void UnaryLoop(const double* a, double* out, TStatus* status, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    TStatus s = TStatus::Ok;
    const double r = ops::Unary(Tag, a[k], s);
    out[k] = Settle(r, s, status[k]);
  }
}

void Unary(std::uint8_t tag, const double* a, double* out, TStatus* status, std::size_t n) {
  switch (tag) {
    case kCodeNegate:
      return UnaryLoop<kCodeNegate>(a, out, status, n);
    case kCodeSin:
      return UnaryLoop<kCodeSin>(a, out, status, n);
    case kCodeCos:
      return UnaryLoop<kCodeCos>(a, out, status, n);
    case kCodeExp:
      return UnaryLoop<kCodeExp>(a, out, status, n);
    case kCodeLn:
      return UnaryLoop<kCodeLn>(a, out, status, n);
    case kCodeArctan:
      return UnaryLoop<kCodeArctan>(a, out, status, n);
    case kCodeTan:
      return UnaryLoop<kCodeTan>(a, out, status, n);
    case kCodeSqr:
      return UnaryLoop<kCodeSqr>(a, out, status, n);
    case kCodeSqrt:
      return UnaryLoop<kCodeSqrt>(a, out, status, n);
    case kCodeAbs:
      return UnaryLoop<kCodeAbs>(a, out, status, n);
    case kCodeArcsin:
      return UnaryLoop<kCodeArcsin>(a, out, status, n);
    case kCodeArccos:
      return UnaryLoop<kCodeArccos>(a, out, status, n);
    default:
      return UnaryLoop<kCodeFactorial>(a, out, status, n);
  }
}

// a to a small whole power: the same rounded products IntPower forms (its first product,
// 1 * a, is a itself), then the reciprocal for a negative exponent.
void WholePower(std::int32_t exponent, const double* a, double* out, TStatus* status,
                std::size_t n) {
  const std::int32_t count = exponent < 0 ? -exponent : exponent;
  if (count == 0) {
    std::fill_n(out, n, 1.0);
    return;
  }
  if (exponent > 0) {
    // Once a product overflows it stays infinite, so the end result tells.
    ClearOverflowFlag();
    WithPower(count, [&](auto raise) {
      for (std::size_t k = 0; k < n; ++k) out[k] = raise(a[k]);
    });
    SettleOverflows(out, status, n);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const double x = a[k];
    double r = x;
    TStatus s = TStatus::Ok;
    for (std::int32_t i = 1; i < count; ++i) r = ops::Mul(r, x, s);
    if (s == TStatus::Ok) {
      if (r == 0.0)
        s = TStatus::ZeroDivideFault;
      else
        r = ops::Store(1.0L / r, s);
    }
    out[k] = Settle(r, s, status[k]);
  }
}

}  // namespace

TBatchEvaluator::TBatchEvaluator(const TPostfixProgram& program, const TDraw2D& plane) {
  Plan(program, plane);
}

void TBatchEvaluator::Plan(const TPostfixProgram& program, const TDraw2D& plane) {
  // Simulates the evaluator's stack with operands in place of values; an operation's result
  // lives in the slot of the stack position it takes.
  std::vector<TOperand> stack;
  stack.reserve(kProgramSize);
  const auto push_slot = [&] {
    TOperand o;
    o.source = TSource::Slot;
    o.slot = std::uint16_t(stack.size());
    slots_ = std::max(slots_, stack.size() + 1);
    return o;
  };
  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    TOperand operand;
    if (tag == kTagConstant) {
      operand.value = item.Value;
    } else if (tag == 'X') {
      operand.source = TSource::X;
    } else if (tag == 'Y') {
      operand.source = TSource::Y;
    } else if (IsVariable(tag)) {
      operand.source = TSource::Variable;
      operand.variable = tag == 'T'   ? &plane.T
                         : tag == 'R' ? &plane.R
                         : tag == 'S' ? &plane.S
                         : tag == 'Z' ? &plane.Z
                         : tag == 'K' ? &plane.K
                                      : &plane.N;
    } else if (tag == '+' || tag == '-' || tag == '*' || tag == '/' || tag == '^') {
      if (stack.size() < 2) {
        structural_error_ = true;
        break;
      }
      TOperation op{TKind::Binary, tag, stack[stack.size() - 2], stack.back(), 0, 1};
      stack.resize(stack.size() - 2);
      const TOperand out = push_slot();
      op.out = out.slot;
      std::int32_t whole;
      if (tag == '^' && op.b.source == TSource::Constant && ops::RoundToInt32(op.b.value, whole) &&
          whole == op.b.value && whole >= -kMaxUnrolledPower && whole <= kMaxUnrolledPower) {
        op.kind = TKind::WholePower;
        op.exponent = whole;
        // Raising the result of the operation just before: one pass does both.
        TOperation* before = operations_.empty() ? nullptr : &operations_.back();
        if (whole > 1 && op.a.source == TSource::Slot && before != nullptr &&
            before->kind == TKind::Binary && before->out == op.a.slot && before->tag != '^' &&
            before->exponent == 1) {
          before->exponent = whole;
          stack.push_back(out);
          continue;
        }
      }
      operations_.push_back(op);
      stack.push_back(out);
      continue;
    } else if (tag == kCodeNegate || IsFunctionCode(tag)) {
      if (stack.empty()) {
        structural_error_ = true;
        break;
      }
      TOperation op{TKind::Unary, tag, stack.back(), {}, 0, 0};
      stack.pop_back();
      const TOperand out = push_slot();
      op.out = out.slot;
      operations_.push_back(op);
      stack.push_back(out);
      continue;
    } else {
      structural_error_ = true;
      break;
    }
    stack.push_back(operand);
  }
  if (stack.size() != 1) structural_error_ = true;
  if (!stack.empty()) result_ = stack.front();
}

const double* TBatchEvaluator::Resolve(const TOperand& operand, const double* x, const double* y,
                                       double& constant) const {
  switch (operand.source) {
    case TSource::Slot:
      return slot_values_.data() + std::size_t(operand.slot) * capacity_;
    case TSource::X:
      return x;
    case TSource::Y:
      return y;
    case TSource::Constant:
      constant = operand.value;
      return nullptr;
    case TSource::Variable:
      constant = *operand.variable;
      return nullptr;
  }
  return nullptr;
}

void TBatchEvaluator::Evaluate(const double* x, const double* y, std::size_t n, double* values,
                               TStatus* status) {
  std::fill_n(status, n, TStatus::Ok);
  if (n > capacity_) {
    capacity_ = std::max(n, capacity_ * 2);
    slot_values_.assign(slots_ * capacity_, 0.0);
  }
  // A constant operand of a one-operand item is spread over the points like any other.
  std::vector<double> spread;
  for (const TOperation& op : operations_) {
    double* out = slot_values_.data() + std::size_t(op.out) * capacity_;
    double av = 0.0, bv = 0.0;
    const double* a = Resolve(op.a, x, y, av);
    if (op.kind == TKind::Binary) {
      const double* b = Resolve(op.b, x, y, bv);
      Binary(op.tag, a == nullptr, b == nullptr, a, av, b, bv, op.exponent, out, status, n);
      continue;
    }
    if (a == nullptr) {
      spread.assign(n, av);
      a = spread.data();
    }
    if (op.kind == TKind::WholePower)
      WholePower(op.exponent, a, out, status, n);
    else
      Unary(op.tag, a, out, status, n);
  }
  // Points that got through every operation meet the mismatch of operands and operators.
  if (structural_error_) {
    std::replace(status, status + n, TStatus::Ok, TStatus::BadExpression);
    std::fill_n(values, n, 0.0);
    return;
  }
  double rv = 0.0;
  const double* r = Resolve(result_, x, y, rv);
  if (r == nullptr)
    std::fill_n(values, n, rv);
  else
    std::copy_n(r, n, values);
}

}  // namespace graph2d
