// The evaluator's operations, one inline function each, shared by the one-point evaluator
// and the many-point evaluator so that both compute every value the same way, bit for bit.
//
// Each works in extended precision and rounds its result to a double once. Instead of
// throwing, an operation that fails returns a status: the Czech message to report, or the
// fault to raise. The caller decides what to do with it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Expression.h"
#include "FloatFault.h"

namespace graph2d {

enum class TStatus : std::uint8_t {
  Ok = 0,
  // Messages.
  DivisionByZero,
  BadPowerBase,
  BadLogArgument,
  UndefinedTangent,
  NegativeRoot,
  BadArcsin,
  BadArccos,
  BadFactorial,
  BadExpression,
  // Faults.
  Overflow,
  ZeroDivideFault,
  InvalidOperation,
};

inline bool IsFault(TStatus s) {
  return s >= TStatus::Overflow;
}

inline std::string_view MessageOf(TStatus s) {
  switch (s) {
    case TStatus::DivisionByZero:
      return kDivisionByZero;
    case TStatus::BadPowerBase:
      return kBadPowerBase;
    case TStatus::BadLogArgument:
      return kBadLogArgument;
    case TStatus::UndefinedTangent:
      return kUndefinedTangent;
    case TStatus::NegativeRoot:
      return kNegativeRoot;
    case TStatus::BadArcsin:
      return kBadArcsin;
    case TStatus::BadArccos:
      return kBadArccos;
    case TStatus::BadFactorial:
      return kBadFactorial;
    case TStatus::BadExpression:
      return kEvalBadExpression;
    default:
      return {};
  }
}

inline platform::TFaultKind FaultOf(TStatus s) {
  return s == TStatus::Overflow          ? platform::TFaultKind::Overflow
         : s == TStatus::ZeroDivideFault ? platform::TFaultKind::DivisionByZero
                                         : platform::TFaultKind::InvalidOperation;
}

namespace ops {

// The threshold below which divisors, logarithm arguments and cosines count as zero. As an
// extended constant it lies just below the double nearest to 1e-15, so that double passes.
inline constexpr long double kEpsilon = 1e-15L;
inline constexpr long double kHalfPi = 1.57079632679489661923132169163975144L;
inline constexpr double kHalfPiDouble = 1.5707963267948966;
inline constexpr double kPiDouble = 3.141592653589793;
// The x87 sine and cosine give up at 2^63 and this program reads that as 0.
inline constexpr long double kTrigLimit = 9223372036854775808.0L;

// Rounds to the double it is stored as; operands are finite, so infinity means overflow.
inline double Store(long double v, TStatus& s) {
  const double d = static_cast<double>(v);
  if (__builtin_isinf(d)) [[unlikely]] {
    s = TStatus::Overflow;
    return 0.0;
  }
  return d;
}

// The nearest 32-bit integer, halves to even; out of range (or NaN) is invalid.
inline bool RoundToInt32(long double v, std::int32_t& n) {
  const long double nearest = __builtin_nearbyintl(v);
  if (!(nearest >= -2147483648.0L && nearest <= 2147483647.0L)) return false;
  n = static_cast<std::int32_t>(nearest);
  return true;
}

inline long double Sine(long double x) {
  return __builtin_fabsl(x) >= kTrigLimit ? 0.0L : __builtin_sinl(x);
}
inline long double Cosine(long double x) {
  return __builtin_fabsl(x) >= kTrigLimit ? 0.0L : __builtin_cosl(x);
}

// arctan(x / sqrt(1 - x*x)), for |x| < 1.
inline long double ArcsinCore(double x) {
  const long double lx = x;
  return __builtin_atanl(lx / __builtin_sqrtl(1.0L - lx * lx));
}

inline double Add(double a, double b, TStatus& s) {
  return Store(static_cast<long double>(a) + b, s);
}
inline double Sub(double a, double b, TStatus& s) {
  return Store(static_cast<long double>(a) - b, s);
}
inline double Mul(double a, double b, TStatus& s) {
  return Store(static_cast<long double>(a) * b, s);
}
inline double Div(double a, double b, TStatus& s) {
  if (__builtin_fabsl(static_cast<long double>(b)) < kEpsilon) {
    s = TStatus::DivisionByZero;
    return 0.0;
  }
  return Store(static_cast<long double>(a) / b, s);
}

// x to the power n: |n| multiplications, each rounded to a double, then the reciprocal for
// a negative n. Stops early once the product can no longer change.
double IntPower(std::int32_t n, double x, TStatus& s);

inline double Power(double a, double b, TStatus& s) {
  std::int32_t whole;
  if (!RoundToInt32(b, whole)) {
    s = TStatus::InvalidOperation;
    return 0.0;
  }
  if (whole == b) return IntPower(whole, a, s);
  if (static_cast<long double>(a) > kEpsilon)
    return Store(__builtin_expl(b * __builtin_logl(static_cast<long double>(a))), s);
  s = TStatus::BadPowerBase;
  return 0.0;
}

// n! for n >= 0 as the double nearest the true value; beyond the largest double, overflow.
double Factorial(std::int32_t n, TStatus& s);

// The one-operand items; tag is the negation code or a function code.
inline double Unary(std::uint8_t tag, double x, TStatus& s) {
  const long double lx = x;
  switch (tag) {
    case kCodeNegate:
      return -x;
    case kCodeSin:
      return static_cast<double>(Sine(lx));
    case kCodeCos:
      return static_cast<double>(Cosine(lx));
    case kCodeExp:
      return Store(__builtin_expl(lx), s);
    case kCodeLn:
      if (lx <= kEpsilon) break;
      return static_cast<double>(__builtin_logl(lx));
    case kCodeArctan:
      return static_cast<double>(__builtin_atanl(lx));
    case kCodeTan: {
      const long double c = Cosine(lx);
      if (__builtin_fabsl(c) <= kEpsilon) break;
      return Store(Sine(lx) / c, s);
    }
    case kCodeSqr:
      return Store(lx * lx, s);
    case kCodeSqrt:
      if (x < 0.0) break;
      return static_cast<double>(__builtin_sqrtl(lx));
    case kCodeAbs:
      return __builtin_fabs(x);
    case kCodeArcsin:
      if (__builtin_fabs(x) > 1.0) break;
      return x == 1.0 ? kHalfPiDouble : x == -1.0 ? -kHalfPiDouble : double(ArcsinCore(x));
    case kCodeArccos:
      if (__builtin_fabs(x) > 1.0) break;
      return x == 1.0 ? 0.0 : x == -1.0 ? kPiDouble : double(kHalfPi - ArcsinCore(x));
    case kCodeFactorial: {
      if (x < 0.0) break;
      std::int32_t n;
      if (!RoundToInt32(lx, n)) {
        s = TStatus::InvalidOperation;
        return 0.0;
      }
      if (n != x) break;
      return Factorial(n, s);
    }
    default:
      s = TStatus::BadExpression;
      return 0.0;
  }
  switch (tag) {
    case kCodeLn:
      s = TStatus::BadLogArgument;
      break;
    case kCodeTan:
      s = TStatus::UndefinedTangent;
      break;
    case kCodeSqrt:
      s = TStatus::NegativeRoot;
      break;
    case kCodeArcsin:
      s = TStatus::BadArcsin;
      break;
    case kCodeArccos:
      s = TStatus::BadArccos;
      break;
    default:
      s = TStatus::BadFactorial;
      break;
  }
  return 0.0;
}

inline double Binary(std::uint8_t tag, double a, double b, TStatus& s) {
  switch (tag) {
    case '+':
      return Add(a, b, s);
    case '-':
      return Sub(a, b, s);
    case '*':
      return Mul(a, b, s);
    case '/':
      return Div(a, b, s);
    default:
      return Power(a, b, s);
  }
}

}  // namespace ops
}  // namespace graph2d
