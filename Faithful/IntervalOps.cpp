#include "IntervalOps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Expression.h"
#include "Operations.h"
#include "SameSubexpressions.h"
#include "Transcendental.h"

namespace faithful {
namespace {

using graph2d::ops::kEpsilon;
constexpr double kInf = std::numeric_limits<double>::infinity();
// The evaluator's threshold for a power's base, as the double just below and just above it.
const double kEpsilonBelow = std::nextafter(static_cast<double>(kEpsilon), 0.0);
const double kEpsilonAbove = std::nextafter(static_cast<double>(kEpsilon), 1.0);
// Whole numbers whose nearest 32-bit integer exists.
constexpr double kLowestWhole = -2147483648.0;
constexpr double kHighestWhole = 2147483647.0;

const TInterval kWhole(-kInf, kInf);

bool Finite(const TInterval& x) {
  return std::isfinite(x.lower()) && std::isfinite(x.upper());
}
bool IsPoint(const TInterval& x) {
  return x.lower() == x.upper();
}
bool Contains(const TInterval& x, double v) {
  return x.lower() <= v && v <= x.upper();
}
TInterval Hull(const TInterval& a, const TInterval& b) {
  return TInterval(std::min(a.lower(), b.lower()), std::max(a.upper(), b.upper()));
}

TValue Nowhere() {
  return {TInterval(0.0, 0.0), TDecoration::Nowhere};
}
TValue Faulting() {
  return {kWhole, TDecoration::Fault};
}

// The result of an operation: NaN bounds (infinity minus infinity and the like) widen to the
// whole line, and a bound that runs off to infinity from finite operands, or a whole range
// beyond the largest double, is the evaluator's overflow fault.
TValue Result(TInterval r, TDecoration d, bool operands_finite) {
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const double lo = std::isnan(r.lower()) ? -kInf : r.lower();
  const double hi = std::isnan(r.upper()) ? kInf : r.upper();
  if (lo == kInf || hi == -kInf) return Faulting();
  if (operands_finite && (std::isinf(lo) || std::isinf(hi))) return Faulting();
  return {TInterval(lo, hi), d};
}

// a / b for every b of the interval except 0, which holds 0 and more.
TInterval DivideAcrossZero(const TInterval& a, const TInterval& b) {
  if (a.lower() == 0.0 && a.upper() == 0.0) return TInterval(0.0, 0.0);
  if (b.lower() == 0.0) {  // b in (0, u]
    if (a.lower() > 0.0) return TInterval((TInterval(a.lower()) / b.upper()).lower(), kInf);
    if (a.upper() < 0.0) return TInterval(-kInf, (TInterval(a.upper()) / b.upper()).upper());
  } else if (b.upper() == 0.0) {  // b in [l, 0)
    if (a.lower() > 0.0) return TInterval(-kInf, (TInterval(a.lower()) / b.lower()).upper());
    if (a.upper() < 0.0) return TInterval((TInterval(a.upper()) / b.lower()).lower(), kInf);
  }
  return kWhole;
}

TValue Divide(const TValue& a, const TValue& b) {
  const TDecoration d = Weaker(a.decoration, b.decoration);
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const TInterval& x = a.range;
  const TInterval& y = b.range;
  if (y.lower() > 0.0 || y.upper() < 0.0) return Result(x / y, d, Finite(x) && Finite(y));
  if (y.lower() == 0.0 && y.upper() == 0.0) return Nowhere();
  // A pole: undefined at 0, unbounded beside it, which is the function's own value and no
  // overflow.
  return Result(DivideAcrossZero(x, y), Weaker(d, TDecoration::Trivial), false);
}

// x to a whole power n: the product for n >= 0, its reciprocal (a pole at 0) below. x^0 is 1
// for every x, 0 included, as the evaluator's empty product gives it.
TValue WholePower(const TValue& x, std::int32_t n) {
  if (n == 0) return {TInterval(1.0, 1.0), x.decoration};
  if (n >= 0) return Result(boost::numeric::pow(x.range, n), x.decoration, Finite(x.range));
  const std::int64_t magnitude = -static_cast<std::int64_t>(n);
  const TValue positive =
      n == std::numeric_limits<std::int32_t>::min()
          ? Result(boost::numeric::square(boost::numeric::pow(x.range, 1 << 30)), x.decoration,
                   Finite(x.range))
          : Result(boost::numeric::pow(x.range, static_cast<int>(magnitude)), x.decoration,
                   Finite(x.range));
  return Divide({TInterval(1.0, 1.0), TDecoration::Continuous}, positive);
}

// exp(b ln a) over the bases of a above the threshold; a must reach above it.
TInterval RealPower(const TInterval& a, const TInterval& b) {
  const TInterval base(std::max(a.lower(), kEpsilonBelow), a.upper());
  return ExpOf(LnOf(base) * b);
}

// An upper bound on base^n for base >= 0 and a whole n >= 0 held in a double: products of
// non-negative numbers rounded upward, by squaring. The exponent is held in 64 bits, so every
// whole exponent the evaluator admits (2^31 in magnitude included) is taken as it is.
double PowerAbove(double base, double n) {
  double result = 1.0;
  for (std::uint64_t k = static_cast<std::uint64_t>(n); k != 0; k >>= 1) {
    if (k & 1) result *= base;
    base *= base;
  }
  return result;
}

// A bound on |a^n| for the whole n of [n_lo, n_hi], for bases a of at most the threshold.
TInterval WholePowersBound(const TInterval& a, double n_lo, double n_hi) {
  const double largest = std::max(std::fabs(a.lower()), std::fabs(a.upper()));
  double magnitude;
  if (n_lo >= 0.0) {
    // PowerAbove gives 1 for a zero exponent, so x^0 is 1 for every x, 0 included.
    magnitude = std::max(PowerAbove(largest, n_lo), PowerAbove(largest, n_hi));
  } else {
    if (Contains(a, 0.0)) return kWhole;
    const double smallest = std::min(std::fabs(a.lower()), std::fabs(a.upper()));
    const double base = std::max({largest, (TInterval(1.0) / smallest).upper(), 1.0});
    magnitude = PowerAbove(base, std::max(std::fabs(n_lo), std::fabs(n_hi)));
  }
  return TInterval(-magnitude, magnitude);
}

TValue Power(const TValue& a, const TValue& b) {
  const TDecoration d = Weaker(a.decoration, b.decoration);
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const TInterval& x = a.range;
  const TInterval& e = b.range;
  if (IsPoint(e)) {
    // One exponent: the evaluator's own classification decides the path, made as the
    // evaluator makes it, rounding to nearest. A whole number is its own nearest integer in
    // every mode, so the common exponents (2, 3, -1) need no switch.
    const double b = e.lower();
    const graph2d::ops::TExponent kind = [b] {
      if (std::floor(b) == b) return graph2d::ops::ClassifyExponent(b);
      const TNearestRounding nearest;
      return graph2d::ops::ClassifyExponent(b);
    }();
    if (!kind.in_range) return Faulting();
    if (kind.whole) return WholePower({x, d}, kind.n);
    if (x.upper() <= kEpsilonBelow) return Nowhere();
    const bool everywhere = x.lower() > kEpsilonAbove;
    return Result(RealPower(x, e), everywhere ? d : Weaker(d, TDecoration::Trivial), Finite(x));
  }
  if (!(e.lower() >= kLowestWhole && e.upper() <= kHighestWhole)) return Faulting();
  if (x.lower() > kEpsilonAbove) return Result(RealPower(x, e), d, Finite(x) && Finite(e));
  // Bases at or below the threshold are defined only at the whole exponents.
  const double n_lo = std::ceil(e.lower()), n_hi = std::floor(e.upper());
  const bool real_part = x.upper() > kEpsilonBelow;
  const bool whole_part = n_lo <= n_hi;
  if (!real_part && !whole_part) return Nowhere();
  TInterval range = kWhole;
  bool first = true;
  if (real_part) {
    range = RealPower(x, e);
    first = false;
  }
  if (whole_part) {
    const TInterval low_bases(x.lower(), std::min(x.upper(), kEpsilonAbove));
    const TInterval bound = WholePowersBound(low_bases, n_lo, n_hi);
    // Unbounded from finite bases away from a pole: the powers run past the largest double.
    const bool pole = n_lo < 0.0 && Contains(low_bases, 0.0);
    if (!Finite(bound) && Finite(low_bases) && !pole) return Faulting();
    range = first ? bound : Hull(range, bound);
  }
  return Result(range, Weaker(d, TDecoration::Trivial), false);
}

// n! as an enclosure: the table's nearest double, one step either way where it is rounded.
TInterval FactorialOf(std::int32_t n) {
  graph2d::TStatus status = graph2d::TStatus::Ok;
  const double nearest = graph2d::ops::Factorial(n, status);
  constexpr std::int32_t kLargestExact = 22;
  if (n <= kLargestExact) return TInterval(nearest, nearest);
  return TInterval(std::nextafter(nearest, 0.0), std::nextafter(nearest, kInf));
}

TValue Factorial(const TValue& v) {
  if (v.decoration == TDecoration::Fault || v.decoration == TDecoration::Nowhere) return v;
  const TInterval& x = v.range;
  // Negative arguments fail with a message before any rounding, as in the evaluator.
  if (x.upper() < 0.0) return Nowhere();
  if (!(x.upper() <= kHighestWhole)) return Faulting();
  const double n_lo = std::max(0.0, std::ceil(x.lower())), n_hi = std::floor(x.upper());
  if (n_lo > n_hi) return Nowhere();
  constexpr double kLargestFinite = 170.0;
  if (n_hi > kLargestFinite) return Faulting();
  const TInterval range = Hull(FactorialOf(std::int32_t(n_lo)), FactorialOf(std::int32_t(n_hi)));
  return {range, IsPoint(x) ? v.decoration : Weaker(v.decoration, TDecoration::Trivial)};
}

// A function's domain, an interval of the reals whose ends may be open or infinite.
struct TDomain {
  double low, high;
  bool closed_low, closed_high;
};
constexpr TDomain kPositive{0.0, kInf, false, true};    // ln, log10
constexpr TDomain kNonNegative{0.0, kInf, true, true};  // sqrt
constexpr TDomain kUnit{-1.0, 1.0, true, true};         // arcsin, arccos
constexpr TDomain kOpenUnit{-1.0, 1.0, false, false};   // atanh
constexpr TDomain kFromOne{1.0, kInf, true, true};      // acosh

// A function defined on its domain only, increasing or not, taken over the part of the
// argument inside it.
template <class F>
TValue OnDomain(const TValue& v, const TDomain& domain, F&& f) {
  if (v.decoration == TDecoration::Fault || v.decoration == TDecoration::Nowhere) return v;
  const TInterval& x = v.range;
  const bool below = domain.closed_low ? x.upper() < domain.low : x.upper() <= domain.low;
  const bool above = domain.closed_high ? x.lower() > domain.high : x.lower() >= domain.high;
  if (below || above) return Nowhere();
  const bool inside = (domain.closed_low ? x.lower() >= domain.low : x.lower() > domain.low) &&
                      (domain.closed_high ? x.upper() <= domain.high : x.upper() < domain.high);
  const TInterval cut(std::max(x.lower(), domain.low), std::min(x.upper(), domain.high));
  const TDecoration d = inside ? v.decoration : Weaker(v.decoration, TDecoration::Trivial);
  // Cut at an open end (ln at 0) the value is unbounded there: the function's own, no overflow.
  return Result(f(cut), d, inside && Finite(x));
}

// A function constant between its jumps and never decreasing (floor, ceil, sign), given its
// values at the ends: continuous on the box exactly where they are the same, and defined
// everywhere.
TValue Stepping(const TValue& v, double at_low, double at_high) {
  return {TInterval(at_low, at_high),
          at_low == at_high ? v.decoration : Weaker(v.decoration, TDecoration::Defined)};
}

double SignOf(double x) {
  return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0;
}

// mod(a, b) lies in [0, b) for b > 0 and in (b, 0] for b < 0.
TInterval ModBounds(const TInterval& b) {
  return b.lower() > 0.0 ? TInterval(0.0, b.upper()) : TInterval(b.lower(), 0.0);
}

// mod at one point, b not 0: the remainder is exact (it is a double), and where its sign
// differs from b's, b is added to it, rounded outward.
TInterval ModAt(double a, double b) {
  const double r = std::fmod(a, b);
  if (r == 0.0) return TInterval(0.0, 0.0);
  if ((r < 0.0) == (b < 0.0)) return TInterval(r, r);
  const TInterval sum = TInterval(r) + b;
  const TInterval bounds = ModBounds(TInterval(b));
  return TInterval(std::max(sum.lower(), bounds.lower()), std::min(sum.upper(), bounds.upper()));
}

TValue Mod(const TValue& a, const TValue& b) {
  const TDecoration d = Weaker(a.decoration, b.decoration);
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const TInterval& x = a.range;
  const TInterval& y = b.range;
  if (y.lower() == 0.0 && y.upper() == 0.0) return Nowhere();
  // Undefined at b = 0, and between 0 and b elsewhere.
  if (y.lower() <= 0.0 && y.upper() >= 0.0)
    return {TInterval(std::min(y.lower(), 0.0), std::max(y.upper(), 0.0)),
            Weaker(d, TDecoration::Trivial)};
  if (IsPoint(x) && IsPoint(y)) return {ModAt(x.lower(), y.lower()), d};
  const TInterval floors = ModFloors(x, y);
  const double kl = floors.lower(), kh = floors.upper();
  if (kl == kh) {
    const std::optional<TInterval> r = ModWhereFloorIs(x, y, kl);
    return {r ? *r : ModBounds(y), d};
  }
  // A jump where a / b passes a whole number; with two values of the floor, both branches.
  TInterval range = ModBounds(y);
  if (kh - kl == 1.0) {
    const std::optional<TInterval> low = ModWhereFloorIs(x, y, kl),
                                   high = ModWhereFloorIs(x, y, kh);
    if (low && high)
      range = Hull(*low, *high);
    else if (low || high)
      range = low ? *low : *high;
  }
  return {range, Weaker(d, TDecoration::Defined)};
}

TValue Atan2(const TValue& a, const TValue& b) {
  const TDecoration d = Weaker(a.decoration, b.decoration);
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const TInterval& y = a.range;
  const TInterval& x = b.range;
  if (Atan2HoldsOrigin(y, x)) {
    if (IsPoint(x) && IsPoint(y)) return Nowhere();
    return {Atan2Of(y, x), Weaker(d, TDecoration::Trivial)};
  }
  return {Atan2Of(y, x), Atan2MeetsCut(y, x) ? Weaker(d, TDecoration::Defined) : d};
}

// ln(b) / ln(a): a pole where the base is 1.
TValue LogBase(const TValue& a, const TValue& b) {
  return Divide(UnaryOf(graph2d::kCodeLn, b), UnaryOf(graph2d::kCodeLn, a));
}

// cot, sec and csc: undefined at their poles, unbounded beside them; cot and csc are undefined
// at 0, the one pole that is a double.
TValue Reciprocal(std::uint8_t tag, const TValue& v) {
  const TInterval& x = v.range;
  if (tag != graph2d::kCodeSec && x.lower() == 0.0 && x.upper() == 0.0) return Nowhere();
  TInterval r;
  const bool no_pole = tag == graph2d::kCodeCot   ? CotOf(x, r)
                       : tag == graph2d::kCodeSec ? SecOf(x, r)
                                                  : CscOf(x, r);
  if (no_pole) return Result(r, v.decoration, Finite(x));
  return {kWhole, Weaker(v.decoration, TDecoration::Trivial)};
}

}  // namespace

std::optional<TInterval> ModWhereFloorIs(const TInterval& a, const TInterval& b, double k) {
  const TInterval bounds = ModBounds(b);
  const TInterval r = a - b * k;
  if (std::isnan(r.lower()) || std::isnan(r.upper())) return bounds;
  const double lo = std::max(r.lower(), bounds.lower()), hi = std::min(r.upper(), bounds.upper());
  if (lo > hi) return std::nullopt;
  return TInterval(lo, hi);
}

TInterval ModFloors(const TInterval& a, const TInterval& b) {
  const TInterval q = a / b;
  if (std::isnan(q.lower()) || std::isnan(q.upper())) return kWhole;
  return TInterval(std::floor(q.lower()), std::floor(q.upper()));
}

bool Atan2HoldsOrigin(const TInterval& y, const TInterval& x) {
  return x.lower() <= 0.0 && x.upper() >= 0.0 && y.lower() <= 0.0 && y.upper() >= 0.0;
}

bool Atan2MeetsCut(const TInterval& y, const TInterval& x) {
  return x.upper() < 0.0 && y.lower() < 0.0 && y.upper() >= 0.0;
}

TValue BinaryOf(std::uint8_t tag, const TValue& a, const TValue& b) {
  const TDecoration d = Weaker(a.decoration, b.decoration);
  if (d == TDecoration::Fault || d == TDecoration::Nowhere) return {kWhole, d};
  const bool finite = Finite(a.range) && Finite(b.range);
  switch (tag) {
    case '+':
      return Result(a.range + b.range, d, finite);
    case '-':
      return Result(a.range - b.range, d, finite);
    case '*':
      return Result(a.range * b.range, d, finite);
    case '/':
      return Divide(a, b);
    case '^':
      return Power(a, b);
    case graph2d::kCodeMod:
      return Mod(a, b);
    case graph2d::kCodeMin:
      return {TInterval(std::min(a.range.lower(), b.range.lower()),
                        std::min(a.range.upper(), b.range.upper())),
              d};
    case graph2d::kCodeMax:
      return {TInterval(std::max(a.range.lower(), b.range.lower()),
                        std::max(a.range.upper(), b.range.upper())),
              d};
    case graph2d::kCodeAtan2:
      return Atan2(a, b);
    case graph2d::kCodeLogBase:
      return LogBase(a, b);
    default:
      // No program of either language holds another tag: nothing is claimed.
      return Faulting();
  }
}

TValue UnaryOf(std::uint8_t tag, const TValue& v) {
  using namespace graph2d;
  if (v.decoration == TDecoration::Fault || v.decoration == TDecoration::Nowhere) return v;
  if (IsJoinedTag(tag)) return JoinedOf(tag, v);
  const TInterval& x = v.range;
  const bool finite = Finite(x);
  switch (tag) {
    case kCodeNegate:
      return {-x, v.decoration};
    case kCodeSin:
      return {SinOf(x), v.decoration};
    case kCodeCos:
      return {CosOf(x), v.decoration};
    case kCodeExp:
      return Result(ExpOf(x), v.decoration, finite);
    case kCodeLn:
      return OnDomain(v, kPositive, [](const TInterval& c) { return LnOf(c); });
    case kCodeArctan:
      return {ArctanOf(x), v.decoration};
    case kCodeTan: {
      TInterval r;
      if (TanOf(x, r)) return Result(r, v.decoration, finite);
      // A pole may lie inside: undefined there and unbounded beside it.
      return {kWhole, Weaker(v.decoration, TDecoration::Trivial)};
    }
    case kCodeSqr:
      return Result(boost::numeric::square(x), v.decoration, finite);
    case kCodeSqrt:
      return OnDomain(v, kNonNegative, [](const TInterval& c) { return SqrtOf(c); });
    case kCodeAbs:
      return {boost::numeric::abs(x), v.decoration};
    case kCodeArcsin:
      return OnDomain(v, kUnit, [](const TInterval& c) { return ArcsinOf(c); });
    case kCodeArccos:
      return OnDomain(v, kUnit, [](const TInterval& c) { return ArccosOf(c); });
    case kCodeFactorial:
      return Factorial(v);
    case kCodeSinh:
      return Result(SinhOf(x), v.decoration, finite);
    case kCodeCosh:
      return Result(CoshOf(x), v.decoration, finite);
    case kCodeTanh:
      return {TanhOf(x), v.decoration};
    case kCodeAsinh:
      return {AsinhOf(x), v.decoration};
    case kCodeAcosh:
      return OnDomain(v, kFromOne, [](const TInterval& c) { return AcoshOf(c); });
    case kCodeAtanh:
      return OnDomain(v, kOpenUnit, [](const TInterval& c) { return AtanhOf(c); });
    case kCodeCot:
    case kCodeSec:
    case kCodeCsc:
      return Reciprocal(tag, v);
    case kCodeLog10:
      return OnDomain(v, kPositive, [](const TInterval& c) { return Log10Of(c); });
    case kCodeCbrt:
      return {CbrtOf(x), v.decoration};
    case kCodeFloor:
      return Stepping(v, std::floor(x.lower()), std::floor(x.upper()));
    case kCodeCeil:
      return Stepping(v, std::ceil(x.lower()), std::ceil(x.upper()));
    case kCodeSign:
      return Stepping(v, SignOf(x.lower()), SignOf(x.upper()));
    default:
      // No program of either language holds another tag: nothing is claimed.
      return Faulting();
  }
}

}  // namespace faithful
