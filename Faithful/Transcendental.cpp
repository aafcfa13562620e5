#include "Transcendental.h"

#include <algorithm>
#include <cmath>

namespace faithful {
namespace {

// 64 units in the last place of a 64-bit significand: far beyond the documented errors.
constexpr long double kRelativeMargin = 0x1p-58L;
// Covers results near zero and in the subnormal range, where relative bounds say nothing.
constexpr long double kAbsoluteMargin = 0x1p-16382L;
// Below this width an interval holds at most one zero of sin and at most one of cos, whose
// zeros lie pi apart; the computed width is within rounding of the true one.
constexpr long double kOneZeroWidth = 3.0L;

// The library's functions are measured at round-to-nearest; they run so for the scope.
class TNearestRounding {
 public:
  TNearestRounding() { std::fesetround(FE_TONEAREST); }
  ~TNearestRounding() { std::fesetround(FE_UPWARD); }
  TNearestRounding(const TNearestRounding&) = delete;
  TNearestRounding& operator=(const TNearestRounding&) = delete;
};

double Down(long double v) {
  if (std::isnan(v)) return -INFINITY;
  const long double w = v - (std::fabs(v) * kRelativeMargin + kAbsoluteMargin);
  double d = static_cast<double>(w);
  if (static_cast<long double>(d) > w) d = std::nextafter(d, -INFINITY);
  return d;
}

double Up(long double v) {
  if (std::isnan(v)) return INFINITY;
  const long double w = v + (std::fabs(v) * kRelativeMargin + kAbsoluteMargin);
  double d = static_cast<double>(w);
  if (static_cast<long double>(d) < w) d = std::nextafter(d, INFINITY);
  return d;
}

// An enclosure of one value computed by the library.
struct TNear {
  double lo, hi;
};
TNear Around(long double v) {
  return {Down(v), Up(v)};
}

// The function's value at an argument, exact where it is a number the library need not
// compute (sin 0 = 0, cos 0 = 1, ...): nowhere else is any of these functions' value at a
// double a double, and an exact 0 lets an equation be proven 0 at a point.
template <class F>
TNear At(F f, long double x, long double exact_at, long double exact_value) {
  if (x == exact_at) return {double(exact_value), double(exact_value)};
  return Around(f(x));
}
long double Sin(long double x) {
  return std::sin(x);
}
long double Cos(long double x) {
  return std::cos(x);
}
long double Tan(long double x) {
  return std::tan(x);
}
long double Exp(long double x) {
  return std::exp(x);
}
long double Log(long double x) {
  return std::log(x);
}
long double Atan(long double x) {
  return std::atan(x);
}
long double Asin(long double x) {
  return std::asin(x);
}
long double Acos(long double x) {
  return std::acos(x);
}

TInterval Clamped(double lo, double hi, double floor, double ceiling) {
  return TInterval(std::max(lo, floor), std::min(hi, ceiling));
}

bool NarrowEnough(const TInterval& x) {
  const long double width = static_cast<long double>(x.upper()) - x.lower();
  return width < kOneZeroWidth;  // false for infinite or NaN bounds
}

}  // namespace

TInterval ExpOf(const TInterval& x) {
  const TNearestRounding nearest;
  return TInterval(std::max(0.0, At(Exp, x.lower(), 0, 1).lo), At(Exp, x.upper(), 0, 1).hi);
}

TInterval LnOf(const TInterval& x) {
  const TNearestRounding nearest;
  return TInterval(At(Log, x.lower(), 1, 0).lo, At(Log, x.upper(), 1, 0).hi);
}

TInterval ArctanOf(const TInterval& x) {
  const TNearestRounding nearest;
  return TInterval(At(Atan, x.lower(), 0, 0).lo, At(Atan, x.upper(), 0, 0).hi);
}

TInterval ArcsinOf(const TInterval& x) {
  const TNearestRounding nearest;
  return TInterval(At(Asin, x.lower(), 0, 0).lo, At(Asin, x.upper(), 0, 0).hi);
}

TInterval ArccosOf(const TInterval& x) {
  const TNearestRounding nearest;
  return TInterval(std::max(0.0, At(Acos, x.upper(), 1, 0).lo), At(Acos, x.lower(), 1, 0).hi);
}

// On an interval narrower than pi, sin has an inner maximum exactly when cos goes from
// positive at the left end to negative at the right end, and an inner minimum when it goes
// the other way; elsewhere the extremes lie at the ends. The enclosures of cos at the ends
// decide this conservatively: an end whose sign is not certain counts as either sign.
TInterval SinOf(const TInterval& x) {
  if (!NarrowEnough(x)) return TInterval(-1.0, 1.0);
  const TNearestRounding nearest;
  const long double a = x.lower(), b = x.upper();
  const TNear sa = At(Sin, a, 0, 0), sb = At(Sin, b, 0, 0);
  const TNear ca = At(Cos, a, 0, 1), cb = At(Cos, b, 0, 1);
  const bool inner_max = ca.hi >= 0.0 && cb.lo <= 0.0;
  const bool inner_min = ca.lo <= 0.0 && cb.hi >= 0.0;
  return Clamped(inner_min ? -1.0 : std::min(sa.lo, sb.lo),
                 inner_max ? 1.0 : std::max(sa.hi, sb.hi), -1.0, 1.0);
}

// cos' = -sin: an inner maximum where sin goes from negative to positive, an inner minimum
// where it goes from positive to negative.
TInterval CosOf(const TInterval& x) {
  if (!NarrowEnough(x)) return TInterval(-1.0, 1.0);
  const TNearestRounding nearest;
  const long double a = x.lower(), b = x.upper();
  const TNear sa = At(Sin, a, 0, 0), sb = At(Sin, b, 0, 0);
  const TNear ca = At(Cos, a, 0, 1), cb = At(Cos, b, 0, 1);
  const bool inner_max = sa.lo <= 0.0 && sb.hi >= 0.0;
  const bool inner_min = sa.hi >= 0.0 && sb.lo <= 0.0;
  return Clamped(inner_min ? -1.0 : std::min(ca.lo, cb.lo),
                 inner_max ? 1.0 : std::max(ca.hi, cb.hi), -1.0, 1.0);
}

// On an interval narrower than pi, cos has at most one zero, a simple one; so cos is certainly
// positive (or negative) at both ends exactly when the interval holds no pole of tan, and tan
// then increases from end to end.
bool TanOf(const TInterval& x, TInterval& result) {
  if (!NarrowEnough(x)) return false;
  const TNearestRounding nearest;
  const long double a = x.lower(), b = x.upper();
  const TNear ca = At(Cos, a, 0, 1), cb = At(Cos, b, 0, 1);
  const bool no_pole = (ca.lo > 0.0 && cb.lo > 0.0) || (ca.hi < 0.0 && cb.hi < 0.0);
  if (!no_pole) return false;
  result = TInterval(At(Tan, a, 0, 0).lo, At(Tan, b, 0, 0).hi);
  return true;
}

}  // namespace faithful
