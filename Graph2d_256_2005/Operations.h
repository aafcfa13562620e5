// The evaluator's operations, one inline function each, shared by every evaluator of the
// programs (the one-point evaluators of both languages and the many-point evaluator) so that
// all compute every value the same way, bit for bit.
//
// Each works in extended precision and rounds its result to a double once. Instead of
// throwing, an operation that fails returns a status: the Czech message to report, or the
// fault to raise. The caller decides what to do with it. Operands are always finite, and so
// is every result an operation returns with TStatus::Ok: never a NaN, never an infinity.
//
// The functions only the relation language has (the extended tags of Expression.h), x and y
// being the operand or a the first and b the second argument:
//   sinh cosh tanh asinh      the extended builtins; an overflow fails (Overflow)
//   acosh(x)                  for x >= 1, else InvalidOperation
//   atanh(x)                  for |x| < 1, else InvalidOperation
//   cot = cos/sin, sec = 1/cos, csc = 1/sin
//                             with Sine and Cosine below; DivisionByZero where the divisor's
//                             magnitude is kEpsilon or less, the rule of the classic tan
//   log10(x)                  for x > 0 (the whole mathematical domain, unlike ln's
//                             threshold), else BadLogArgument
//   log(a = base, b = x)      ln(b) / ln(a) for a > 0, a != 1, b > 0, else BadLogArgument
//   cbrt(x)                   the real cube root, negative for a negative x
//   floor ceil                exact
//   sign(x)                   -1, 0 or 1; sign(-0) is 0
//   mod(a, b)                 a - b * floor(a / b), which has the sign of b: the exact
//                             remainder fmod(a, b), plus b where it is non-zero and its sign
//                             differs from b's, rounded once (so where the remainder is within
//                             half an ulp of b, the result is b itself, as mod(-1e-300, 1) = 1);
//                             a zero result is +0; DivisionByZero for b = 0
//   min max                   exact; min(-0, 0) = -0 and max(-0, 0) = 0 in either order
//   atan2(a = y, b = x)       the angle of (x, y) in (-pi, pi]: y = -0 reads as 0, so that
//                             the cut at negative x gives pi; InvalidOperation for (0, 0)
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

// Rounds to the double it is stored as (the platform's one rule), an overflow as a status.
inline double Store(long double v, TStatus& s) {
  double d;
  if (!platform::StoresAsDouble(v, d)) [[unlikely]] {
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

// One step of a whole power: the running product times the base, rounded to a double.
inline double PowerStep(double r, double x, TStatus& s) {
  return Store(static_cast<long double>(r) * x, s);
}

// The end of every whole power: the product as it stands, or for a negative exponent its
// reciprocal, a zero product being the zero-divide fault.
inline double FinishWholePower(double product, bool negative, TStatus& s) {
  if (s != TStatus::Ok) return 0.0;
  if (!negative) return product;
  if (product == 0.0) {
    s = TStatus::ZeroDivideFault;
    return 0.0;
  }
  return Store(1.0L / product, s);
}

// x to the power n for a small n known when compiling: the same rounded products as
// IntPower (its first, 1 * x, is x itself), ended the same way.
template <std::int32_t N>
inline double SmallIntPower(double x, TStatus& s) {
  constexpr std::int32_t kCount = N < 0 ? -N : N;
  if constexpr (kCount == 0) {
    return 1.0;
  } else {
    double r = x;
    for (std::int32_t i = 1; i < kCount; ++i) r = PowerStep(r, x, s);
    return FinishWholePower(r, N < 0, s);
  }
}

// x to the power n: |n| multiplications, each rounded to a double, then the reciprocal for
// a negative n. Stops early once the product can no longer change.
double IntPower(std::int32_t n, double x, TStatus& s);

// What a thread's whole powers look at every kPowerSlice multiplications, so that a power of
// up to 2^31 multiplications can be stopped, or the thread can do something else meanwhile
// (the window program's thread lets events through). Installed per thread by
// TScopedPowerWatch; with none installed a power only counts.
struct TPowerWatch {
  // When set, the power ends at once with a failed status; its value must not be used.
  const std::atomic<bool>* stop = nullptr;
  // Called now and then from inside the power; may throw, which leaves the power.
  void (*every_slice)(void* context) = nullptr;
  void* context = nullptr;
};
inline constexpr std::uint32_t kPowerSlice = 4096;

class TScopedPowerWatch {
 public:
  explicit TScopedPowerWatch(const TPowerWatch* watch);
  ~TScopedPowerWatch();
  TScopedPowerWatch(const TScopedPowerWatch&) = delete;
  TScopedPowerWatch& operator=(const TScopedPowerWatch&) = delete;

 private:
  const TPowerWatch* previous_;
};

// Multiplications the calling thread's whole powers have done so far (tests compare the work
// done before a message with the plain loop's).
std::uint64_t PowerMultiplications();

#ifdef IMPLICIT_CURVE_POWER_BUDGET
// Fuzz builds only. A base near 1 to a whole exponent near 2^31 costs seconds per power by
// design, which a fuzzer would report as a hang. There, all whole powers share a budget of
// IMPLICIT_CURVE_POWER_BUDGET multiplications that a harness refills before each input; once
// it is spent, powers return at once with meaningless values and the harness skips the input.
void RefillPowerBudget();
bool PowerBudgetSpent();
#endif

// How the power operator treats an exponent, decided by the exponent alone.
struct TExponent {
  bool in_range = false;  // its nearest integer fits 32 bits
  bool whole = false;     // and equals it
  std::int32_t n = 0;
};
inline TExponent ClassifyExponent(double b) {
  TExponent e;
  e.in_range = RoundToInt32(b, e.n);
  e.whole = e.in_range && e.n == b;
  return e;
}

// a to the power b, with b already classified.
inline double PowerWith(const TExponent& e, double a, double b, TStatus& s) {
  if (!e.in_range) {
    s = TStatus::InvalidOperation;
    return 0.0;
  }
  if (e.whole) return IntPower(e.n, a, s);
  if (static_cast<long double>(a) > kEpsilon)
    return Store(__builtin_expl(b * __builtin_logl(static_cast<long double>(a))), s);
  s = TStatus::BadPowerBase;
  return 0.0;
}

// n! for n >= 0 as the double nearest the true value; beyond the largest double, overflow.
double Factorial(std::int32_t n, TStatus& s);

// The two-operand items, the tag known when compiling: b is the top of the stack, a the
// value below it.
template <std::uint8_t Tag>
inline double Binary(double a, double b, TStatus& s) {
  static_assert(IsBinaryItem(Tag));
  const auto fail = [&s](TStatus why) {
    s = why;
    return 0.0;
  };
  if constexpr (Tag == '+') {
    return Store(static_cast<long double>(a) + b, s);
  } else if constexpr (Tag == '-') {
    return Store(static_cast<long double>(a) - b, s);
  } else if constexpr (Tag == '*') {
    return Store(static_cast<long double>(a) * b, s);
  } else if constexpr (Tag == '/') {
    // Tested before any dividing is done.
    if (__builtin_fabsl(static_cast<long double>(b)) < kEpsilon) [[unlikely]] {
      s = TStatus::DivisionByZero;
      return 0.0;
    }
    return Store(static_cast<long double>(a) / b, s);
  } else if constexpr (Tag == '^') {
    return PowerWith(ClassifyExponent(b), a, b, s);
  } else if constexpr (Tag == kCodeMod) {
    if (b == 0.0) return fail(TStatus::DivisionByZero);
    const long double r = __builtin_fmodl(a, b);  // exact, with the sign of a
    if (r == 0.0L) return 0.0;
    return (r < 0.0L) != (b < 0.0) ? Store(r + b, s) : static_cast<double>(r);
  } else if constexpr (Tag == kCodeMin) {
    return a < b ? a : b < a ? b : __builtin_signbit(a) ? a : b;
  } else if constexpr (Tag == kCodeMax) {
    return a > b ? a : b > a ? b : __builtin_signbit(a) ? b : a;
  } else if constexpr (Tag == kCodeAtan2) {
    if (a == 0.0 && b == 0.0) return fail(TStatus::InvalidOperation);
    return Store(__builtin_atan2l(a == 0.0 ? 0.0L : static_cast<long double>(a), b), s);
  } else {
    static_assert(Tag == kCodeLogBase);
    if (!(a > 0.0 && a != 1.0 && b > 0.0)) return fail(TStatus::BadLogArgument);
    return Store(
        __builtin_logl(static_cast<long double>(b)) / __builtin_logl(static_cast<long double>(a)),
        s);
  }
}

// The one-operand items, the tag known when compiling: the negation code or a function code.
// Any other tag is not an item a compiled program holds.
template <std::uint8_t Tag>
inline double Unary(double x, TStatus& s) {
  const long double lx = x;
  const auto fail = [&s](TStatus why) {
    s = why;
    return 0.0;
  };
  if constexpr (Tag == kCodeNegate) {
    return -x;
  } else if constexpr (Tag == kCodeSin) {
    return static_cast<double>(Sine(lx));
  } else if constexpr (Tag == kCodeCos) {
    return static_cast<double>(Cosine(lx));
  } else if constexpr (Tag == kCodeExp) {
    return Store(__builtin_expl(lx), s);
  } else if constexpr (Tag == kCodeLn) {
    if (lx <= kEpsilon) return fail(TStatus::BadLogArgument);
    return static_cast<double>(__builtin_logl(lx));
  } else if constexpr (Tag == kCodeArctan) {
    return static_cast<double>(__builtin_atanl(lx));
  } else if constexpr (Tag == kCodeTan) {
    const long double c = Cosine(lx);
    if (__builtin_fabsl(c) <= kEpsilon) return fail(TStatus::UndefinedTangent);
    return Store(Sine(lx) / c, s);
  } else if constexpr (Tag == kCodeSqr) {
    return Store(lx * lx, s);
  } else if constexpr (Tag == kCodeSqrt) {
    if (x < 0.0) return fail(TStatus::NegativeRoot);
    return static_cast<double>(__builtin_sqrtl(lx));
  } else if constexpr (Tag == kCodeAbs) {
    return __builtin_fabs(x);
  } else if constexpr (Tag == kCodeArcsin) {
    if (__builtin_fabs(x) > 1.0) return fail(TStatus::BadArcsin);
    return x == 1.0 ? kHalfPiDouble : x == -1.0 ? -kHalfPiDouble : double(ArcsinCore(x));
  } else if constexpr (Tag == kCodeArccos) {
    if (__builtin_fabs(x) > 1.0) return fail(TStatus::BadArccos);
    return x == 1.0 ? 0.0 : x == -1.0 ? kPiDouble : double(kHalfPi - ArcsinCore(x));
  } else if constexpr (Tag == kCodeFactorial) {
    if (x < 0.0) return fail(TStatus::BadFactorial);
    std::int32_t n;
    if (!RoundToInt32(lx, n)) return fail(TStatus::InvalidOperation);
    if (n != x) return fail(TStatus::BadFactorial);
    return Factorial(n, s);
  } else if constexpr (Tag == kCodeSinh) {
    return Store(__builtin_sinhl(lx), s);
  } else if constexpr (Tag == kCodeCosh) {
    return Store(__builtin_coshl(lx), s);
  } else if constexpr (Tag == kCodeTanh) {
    return static_cast<double>(__builtin_tanhl(lx));
  } else if constexpr (Tag == kCodeAsinh) {
    return static_cast<double>(__builtin_asinhl(lx));
  } else if constexpr (Tag == kCodeAcosh) {
    if (!(x >= 1.0)) return fail(TStatus::InvalidOperation);
    return static_cast<double>(__builtin_acoshl(lx));
  } else if constexpr (Tag == kCodeAtanh) {
    if (!(__builtin_fabs(x) < 1.0)) return fail(TStatus::InvalidOperation);
    return static_cast<double>(__builtin_atanhl(lx));
  } else if constexpr (Tag == kCodeCot || Tag == kCodeCsc) {
    const long double sine = Sine(lx);
    if (__builtin_fabsl(sine) <= kEpsilon) return fail(TStatus::DivisionByZero);
    return Store((Tag == kCodeCot ? Cosine(lx) : 1.0L) / sine, s);
  } else if constexpr (Tag == kCodeSec) {
    const long double cosine = Cosine(lx);
    if (__builtin_fabsl(cosine) <= kEpsilon) return fail(TStatus::DivisionByZero);
    return Store(1.0L / cosine, s);
  } else if constexpr (Tag == kCodeLog10) {
    if (!(x > 0.0)) return fail(TStatus::BadLogArgument);
    return static_cast<double>(__builtin_log10l(lx));
  } else if constexpr (Tag == kCodeCbrt) {
    return static_cast<double>(__builtin_cbrtl(lx));
  } else if constexpr (Tag == kCodeFloor) {
    return __builtin_floor(x);
  } else if constexpr (Tag == kCodeCeil) {
    return __builtin_ceil(x);
  } else if constexpr (Tag == kCodeSign) {
    return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0;
  } else {
    return fail(TStatus::BadExpression);
  }
}

// Calls f with the item's tag as a compile-time constant (std::integral_constant), so that
// every evaluator runs the operations above with the tag fixed.
template <class F>
inline decltype(auto) WithBinaryTag(std::uint8_t tag, F&& f) {
  using std::integral_constant;
  switch (tag) {
    case '+':
      return f(integral_constant<std::uint8_t, '+'>{});
    case '-':
      return f(integral_constant<std::uint8_t, '-'>{});
    case '*':
      return f(integral_constant<std::uint8_t, '*'>{});
    case '/':
      return f(integral_constant<std::uint8_t, '/'>{});
    case kCodeMod:
      return f(integral_constant<std::uint8_t, kCodeMod>{});
    case kCodeMin:
      return f(integral_constant<std::uint8_t, kCodeMin>{});
    case kCodeMax:
      return f(integral_constant<std::uint8_t, kCodeMax>{});
    case kCodeAtan2:
      return f(integral_constant<std::uint8_t, kCodeAtan2>{});
    case kCodeLogBase:
      return f(integral_constant<std::uint8_t, kCodeLogBase>{});
    default:
      // '^', and only ever a two-operand tag (IsBinaryItem): callers test that first.
      return f(integral_constant<std::uint8_t, '^'>{});
  }
}

// The same for the one-operand items; an unknown tag runs as the tag 0, a bad expression.
template <class F>
inline decltype(auto) WithUnaryTag(std::uint8_t tag, F&& f) {
  using std::integral_constant;
  switch (tag) {
    case kCodeNegate:
      return f(integral_constant<std::uint8_t, kCodeNegate>{});
    case kCodeSin:
      return f(integral_constant<std::uint8_t, kCodeSin>{});
    case kCodeCos:
      return f(integral_constant<std::uint8_t, kCodeCos>{});
    case kCodeExp:
      return f(integral_constant<std::uint8_t, kCodeExp>{});
    case kCodeLn:
      return f(integral_constant<std::uint8_t, kCodeLn>{});
    case kCodeArctan:
      return f(integral_constant<std::uint8_t, kCodeArctan>{});
    case kCodeTan:
      return f(integral_constant<std::uint8_t, kCodeTan>{});
    case kCodeSqr:
      return f(integral_constant<std::uint8_t, kCodeSqr>{});
    case kCodeSqrt:
      return f(integral_constant<std::uint8_t, kCodeSqrt>{});
    case kCodeAbs:
      return f(integral_constant<std::uint8_t, kCodeAbs>{});
    case kCodeArcsin:
      return f(integral_constant<std::uint8_t, kCodeArcsin>{});
    case kCodeArccos:
      return f(integral_constant<std::uint8_t, kCodeArccos>{});
    case kCodeFactorial:
      return f(integral_constant<std::uint8_t, kCodeFactorial>{});
    case kCodeSinh:
      return f(integral_constant<std::uint8_t, kCodeSinh>{});
    case kCodeCosh:
      return f(integral_constant<std::uint8_t, kCodeCosh>{});
    case kCodeTanh:
      return f(integral_constant<std::uint8_t, kCodeTanh>{});
    case kCodeAsinh:
      return f(integral_constant<std::uint8_t, kCodeAsinh>{});
    case kCodeAcosh:
      return f(integral_constant<std::uint8_t, kCodeAcosh>{});
    case kCodeAtanh:
      return f(integral_constant<std::uint8_t, kCodeAtanh>{});
    case kCodeCot:
      return f(integral_constant<std::uint8_t, kCodeCot>{});
    case kCodeSec:
      return f(integral_constant<std::uint8_t, kCodeSec>{});
    case kCodeCsc:
      return f(integral_constant<std::uint8_t, kCodeCsc>{});
    case kCodeLog10:
      return f(integral_constant<std::uint8_t, kCodeLog10>{});
    case kCodeCbrt:
      return f(integral_constant<std::uint8_t, kCodeCbrt>{});
    case kCodeFloor:
      return f(integral_constant<std::uint8_t, kCodeFloor>{});
    case kCodeCeil:
      return f(integral_constant<std::uint8_t, kCodeCeil>{});
    case kCodeSign:
      return f(integral_constant<std::uint8_t, kCodeSign>{});
    default:
      return f(integral_constant<std::uint8_t, 0>{});
  }
}

}  // namespace ops
}  // namespace graph2d
