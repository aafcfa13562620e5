#include "Transcendental.h"

#include <algorithm>
#include <cfloat>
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

// A value beyond the doubles is a finite number beyond the largest, or an infinite limit.
double Down(long double v) {
  if (std::isnan(v)) return -INFINITY;
  if (std::isinf(v)) return v > 0 ? DBL_MAX : -INFINITY;
  const long double w = v - (std::fabs(v) * kRelativeMargin + kAbsoluteMargin);
  double d = static_cast<double>(w);
  if (static_cast<long double>(d) > w) d = std::nextafter(d, -INFINITY);
  return d;
}

double Up(long double v) {
  if (std::isnan(v)) return INFINITY;
  if (std::isinf(v)) return v < 0 ? -DBL_MAX : INFINITY;
  const long double w = v + (std::fabs(v) * kRelativeMargin + kAbsoluteMargin);
  double d = static_cast<double>(w);
  if (static_cast<long double>(d) < w) d = std::nextafter(d, INFINITY);
  return d;
}

// An enclosure of one value computed by the library.
struct TNear {
  double lo, hi;
};
TNear Around(long double v, long double extra = 0) {
  return {Down(v - extra), Up(v + extra)};
}

// The function's value at an argument, exact where it is a number the library need not
// compute (sin 0 = 0, cos 0 = 1, ...): nowhere else is any of these functions' value at a
// double a double, and an exact 0 lets an equation be proven 0 at a point.
template <class F>
TNear At(F f, long double x, long double exact_at, long double exact_value) {
  if (x == exact_at) return {double(exact_value), double(exact_value)};
  return Around(f(x));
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

TInterval Clamped(double lo, double hi, double floor, double ceiling) {
  return TInterval(std::max(lo, floor), std::min(hi, ceiling));
}

bool NarrowEnough(const TInterval& x) {
  const long double width = static_cast<long double>(x.upper()) - x.lower();
  return width < kOneZeroWidth;  // false for infinite or NaN bounds
}

}  // namespace

// An increasing (or, with decreasing, a decreasing) function over the interval: its values at
// the ends, computed once when the interval is a point.
template <class F>
TInterval Monotone(F f, const TInterval& x, long double exact_at, long double exact_value,
                   bool decreasing = false) {
  const TNearestRounding nearest;
  const TNear lo = At(f, x.lower(), exact_at, exact_value);
  const TNear hi = x.lower() == x.upper() ? lo : At(f, x.upper(), exact_at, exact_value);
  return decreasing ? TInterval(hi.lo, lo.hi) : TInterval(lo.lo, hi.hi);
}

TInterval ExpOf(const TInterval& x) {
  const TInterval r = Monotone(Exp, x, 0, 1);
  return TInterval(std::max(0.0, r.lower()), r.upper());
}

TInterval LnOf(const TInterval& x) {
  return Monotone(Log, x, 1, 0);
}

TInterval ArctanOf(const TInterval& x) {
  return Monotone(Atan, x, 0, 0);
}

// The square root rounded upward is the least double at or above the root; it is the root
// itself exactly when its square, rounded both ways, is x; otherwise the double below it lies
// below the root. No switch of the rounding mode is needed, and none is made: the compiler
// may take two square roots of one number for one, whatever the mode between them.
double SqrtDown(double x) {
  const double r = std::sqrt(x);
  const double square_up = r * r, square_down = -((-r) * r);
  return square_up == x && square_down == x ? r : std::nextafter(r, 0.0);
}

TInterval SqrtOf(const TInterval& x) {
  const double lo = x.lower() > 0.0 ? SqrtDown(x.lower()) : 0.0;
  return TInterval(lo, std::sqrt(x.upper()));
}

namespace {

// pi/2 and pi between the doubles around them.
const TInterval kHalfPi(0x1.921fb54442d18p0, 0x1.921fb54442d19p0);
const TInterval kPi(0x1.921fb54442d18p1, 0x1.921fb54442d19p1);

// arcsin and arccos at one argument of [-1, 1], through arctan, whose bounds are measured to
// hold on every system, as the evaluator itself defines them: some C libraries' asin and
// acos (MinGW's) are far less accurate near 1 than any margin here assumes. 1 - v^2 is formed
// as (1 - v)(1 + v), and arccos through the half angle, so that neither loses the digits that
// matter near the ends.
TInterval ArcsinAt(double v) {
  if (v == 1.0) return kHalfPi;
  if (v == -1.0) return -kHalfPi;
  const TInterval t(v);
  return ArctanOf(t / SqrtOf((1.0 - t) * (1.0 + t)));
}

// arccos v = 2 arctan sqrt((1 - v) / (1 + v)), and pi minus that of -v below 0.
TInterval ArccosAt(double v) {
  const TInterval t(std::fabs(v));
  const TInterval half = ArctanOf(SqrtOf((1.0 - t) / (1.0 + t)));
  return v >= 0.0 ? 2.0 * half : kPi - 2.0 * half;
}

}  // namespace

TInterval ArcsinOf(const TInterval& x) {
  const TInterval lo = ArcsinAt(x.lower());
  const TInterval hi = x.lower() == x.upper() ? lo : ArcsinAt(x.upper());
  return TInterval(lo.lower(), hi.upper());
}

TInterval ArccosOf(const TInterval& x) {
  const TInterval hi = ArccosAt(x.lower());
  const TInterval lo = x.lower() == x.upper() ? hi : ArccosAt(x.upper());
  return TInterval(std::max(0.0, lo.lower()), hi.upper());
}

namespace {

// Some C libraries reduce trigonometric arguments with a rounded pi (MinGW's, through the x87
// instructions): the reduced argument is then off by up to about |x| 2^-66, so sin and cos
// get an absolute margin that grows with |x|, and beyond 2^62 nothing is assumed of them.
constexpr long double kTrigArgumentMargin = 0x1p-60L;
constexpr long double kTrigTrustedArgument = 0x1p62L;

// sin and cos of one argument from the C library: together where it offers that.
void LibrarySinCos(long double v, long double& s, long double& c) {
#ifdef __GLIBC__
  ::sincosl(v, &s, &c);
#else
  s = std::sin(v);
  c = std::cos(v);
#endif
}

// Moderate arguments are reduced here by a multiple k of pi/2 held in three parts (Cody and
// Waite): k C1 and k C2 are exact (40-bit parts, k below 2^21), x - k C1 is exact (the two lie
// within a factor of two), and the reduced argument r is off by about one unit in its last
// place and k 2^-147, far inside the margins; the library then takes its quick path on r,
// instead of its exact reduction, which costs several times as much.
constexpr long double kQuickReduction = 0x1p20L;
constexpr long double kTwoOverPi = 0xa2f9836e4e44152ap-64L;
constexpr long double kHalfPi1 = 0xc90fdaa221p-39L;
constexpr long double kHalfPi2 = 0xd18469898dp-80L;
constexpr long double kHalfPi3 = -0xeba3f91f1976b7eep-146L;

void SinCos(long double v, long double& s, long double& c) {
  if (!(std::fabs(v) > kHalfPi1 / 2 && std::fabs(v) <= kQuickReduction)) {
    LibrarySinCos(v, s, c);
    return;
  }
  // Any whole k near x / (pi/2) will do; the library's own rounding functions cost more than
  // the rest of the reduction.
  const long long quadrants = static_cast<long long>(v * kTwoOverPi + (v > 0 ? 0.5L : -0.5L));
  const long double k = static_cast<long double>(quadrants);
  const long double r = ((v - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  long double rs, rc;
  LibrarySinCos(r, rs, rc);
  switch (quadrants & 3) {  // the quadrant, also for negative k
    case 0:
      s = rs, c = rc;
      break;
    case 1:
      s = rc, c = -rs;
      break;
    case 2:
      s = -rs, c = -rc;
      break;
    default:
      s = -rc, c = rs;
      break;
  }
}

// sin and cos at both ends of an interval narrower than pi, once each for a point. Must run
// at round-to-nearest.
struct TEnds {
  TNear sa, ca, sb, cb;
};
TEnds SinCosAtEnds(const TInterval& x) {
  const auto at = [](long double v, TNear& s, TNear& c) {
    if (v == 0) {
      s = {0.0, 0.0};
      c = {1.0, 1.0};
      return;
    }
    if (std::fabs(v) >= kTrigTrustedArgument) {
      s = c = {-1.0, 1.0};
      return;
    }
    long double sv, cv;
    SinCos(v, sv, cv);
    const long double extra = std::fabs(v) * kTrigArgumentMargin;
    s = Around(sv, extra);
    c = Around(cv, extra);
  };
  TEnds e;
  at(x.lower(), e.sa, e.ca);
  if (x.lower() == x.upper()) {
    e.sb = e.sa;
    e.cb = e.ca;
  } else {
    at(x.upper(), e.sb, e.cb);
  }
  return e;
}

}  // namespace

// On an interval narrower than pi, sin has an inner maximum exactly when cos goes from
// positive at the left end to negative at the right end, and an inner minimum when it goes
// the other way; elsewhere the extremes lie at the ends. The enclosures of cos at the ends
// decide this conservatively: an end whose sign is not certain counts as either sign.
TInterval SinOf(const TInterval& x) {
  if (!NarrowEnough(x)) return TInterval(-1.0, 1.0);
  const TNearestRounding nearest;
  const TEnds e = SinCosAtEnds(x);
  const bool inner_max = e.ca.hi >= 0.0 && e.cb.lo <= 0.0 && x.lower() != x.upper();
  const bool inner_min = e.ca.lo <= 0.0 && e.cb.hi >= 0.0 && x.lower() != x.upper();
  return Clamped(inner_min ? -1.0 : std::min(e.sa.lo, e.sb.lo),
                 inner_max ? 1.0 : std::max(e.sa.hi, e.sb.hi), -1.0, 1.0);
}

// cos' = -sin: an inner maximum where sin goes from negative to positive, an inner minimum
// where it goes from positive to negative.
TInterval CosOf(const TInterval& x) {
  if (!NarrowEnough(x)) return TInterval(-1.0, 1.0);
  const TNearestRounding nearest;
  const TEnds e = SinCosAtEnds(x);
  const bool inner_max = e.sa.lo <= 0.0 && e.sb.hi >= 0.0 && x.lower() != x.upper();
  const bool inner_min = e.sa.hi >= 0.0 && e.sb.lo <= 0.0 && x.lower() != x.upper();
  return Clamped(inner_min ? -1.0 : std::min(e.ca.lo, e.cb.lo),
                 inner_max ? 1.0 : std::max(e.ca.hi, e.cb.hi), -1.0, 1.0);
}

// On an interval narrower than pi, cos has at most one zero, a simple one; so cos is certainly
// positive (or negative) at both ends exactly when the interval holds no pole of tan, and tan
// then increases from end to end; at each end it is sin / cos, divided as intervals.
bool TanOf(const TInterval& x, TInterval& result) {
  if (!NarrowEnough(x)) return false;
  TEnds e;
  {
    const TNearestRounding nearest;
    e = SinCosAtEnds(x);
  }
  const bool no_pole = (e.ca.lo > 0.0 && e.cb.lo > 0.0) || (e.ca.hi < 0.0 && e.cb.hi < 0.0);
  if (!no_pole) return false;
  const TInterval ta = TInterval(e.sa.lo, e.sa.hi) / TInterval(e.ca.lo, e.ca.hi);
  const TInterval tb = TInterval(e.sb.lo, e.sb.hi) / TInterval(e.cb.lo, e.cb.hi);
  result = TInterval(ta.lower(), tb.upper());
  return true;
}

}  // namespace faithful
