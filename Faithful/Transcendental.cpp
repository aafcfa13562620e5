#include "Transcendental.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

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
// of the arguments left to the library get an absolute margin that grows with |x|, and beyond
// 2^62 nothing is assumed of them.
constexpr long double kTrigArgumentMargin = 0x1p-60L;
constexpr long double kTrigTrustedArgument = 0x1p62L;

// sin and cos of one argument from the C library, at round-to-nearest as it is measured:
// together where it offers that.
void LibrarySinCos(long double v, long double& s, long double& c) {
  const TNearestRounding nearest;
#ifdef __GLIBC__
  ::sincosl(v, &s, &c);
#else
  s = std::sin(v);
  c = std::cos(v);
#endif
}

// Arguments up to kQuickReduction are not given to the library: sin and cos are computed here
// in long double, with the processor rounding upward as the caller left it, so that no switch
// of the rounding mode is made for them. Each step's error is bounded below for any rounding,
// in units of u = 2^-63, the largest relative error of one rounding to long double's 64-bit
// significand (every value here lies far above its subnormal range). The threads that compute
// them keep the x87 unit at that precision (a test checks the pool's).
//
// Reduction. x is reduced by a whole multiple k of pi/2 held in three parts (Cody and Waite),
// C1 + C2 + C3, within 2^-147 of pi/2. k is x 2/pi rounded in doubles, where the conversion
// to an integer is a single truncating instruction: 2/pi as a double is within 2^-53 of it,
// and the product and the sum with 1/2 are each within 2^-28 of their exact values for
// |x| <= 2^24, so k is within 1/2 + 2^-26 of x 2/pi, |k| < 2^24, and the exact reduced
// argument r = x - k pi/2 lies within pi/4 + 2^-25 < 0.786 of 0. C1 and C2 have 40 bits, so
// k C1 and k C2 are exact; x and k C1 lie within a factor of two of each other (|x| > C1 / 2
// for k = +-1, and for larger k both are within (|k| +- 1/2 + 2^-26) pi/2), so x - k C1 is
// exact. Two roundings remain, of the difference with k C2 and with k C3 (itself rounded;
// |k C3| < 2^-58), and r differs from x - k (C1 + C2 + C3) by |k| 2^-147 < 2^-123: the
// computed r is within 2.01 u |r| + 2^-119 of the exact one.
//
// Polynomials. With z = r^2 (one rounding), sin r = r + r z T(z) and cos r = 1 + z V(z), T and
// V their Taylor series up to r^19 and r^18, whose coefficients are the factorials'
// reciprocals rounded to nearest (u/2 each). Both series alternate with falling terms for
// |r| < 0.79, so what is left out lies below r^21 / 21! < 2^-72 |r| and r^20 / 20! < 2^-67.8.
// Horner's scheme over 8 steps (16 roundings) takes T(z) within 16.1 u of the sum of its
// terms' magnitudes, 0.172 at most, and the coefficients add u/2 of it; as |T(z)| > 0.161 and
// the rounded z moves T by 0.04 u of itself, the computed T is within 17.8 u of T(z). The
// rounded z and the two products add 3 u, and |r z T| < 0.104 |r| while |sin r| > 0.899 |r|;
// the final sum adds u: the computed sin r is within 3.7 u of sin r. V likewise: its terms'
// magnitudes sum to 0.527 at most against |V| > 0.474, 18.5 u; z and one product add 2 u,
// |z V| < 0.297 against cos r > 0.703, and the sum u: within 10.2 u of cos r. The reduced
// argument's error moves sin r by at most 2.24 u |sin r| + 2^-119 and cos r by at most
// 1.64 u cos r + 2^-119. sin and cos of x are then within 12 u (2^-59.4) of the computed
// values, relative, and 2^-118 absolute: kRelativeMargin (32 u) and kReducedArgumentMargin
// cover them with room to spare.
constexpr double kQuickReduction = 0x1p24;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr long double kHalfPi1 = 0xc90fdaa221p-39L;
constexpr long double kHalfPi2 = 0xd18469898dp-80L;
constexpr long double kHalfPi3 = -0xeba3f91f1976b7eep-146L;
constexpr long double kReducedArgumentMargin = 0x1p-110L;
// T(z) = -1/3! + z/5! - ... - z^8/19! and V(z) = -1/2! + z/4! - ... - z^8/18!, highest first.
constexpr long double kSinSeries[] = {
    -0x9.7a4da340a0ab926p-60L, 0xc.a963b81856a5359p-52L,   -0xd.73f9f399dc0f88fp-44L,
    0xb.092309d43684be5p-36L,  -0x6.b99159fd5138e3f8p-28L, 0x2.e3bc74aad8e671f4p-20L,
    -0xd.00d00d00d00d00dp-16L, 0x2.2222222222222224p-8L,   -0x2.aaaaaaaaaaaaaaacp-4L};
constexpr long double kCosSeries[] = {
    -0xb.413c31dcbecbbdep-56L,  0xd.73f9f399dc0f88fp-48L,   -0xc.9cba54603e4e906p-40L,
    0x8.f76c77fc6c4bdaap-32L,   -0x4.9f93edde27d71cb8p-24L, 0x1.a01a01a01a01a01ap-16L,
    -0x5.b05b05b05b05b058p-12L, 0xa.aaaaaaaaaaaaaabp-8L,    -0x8p-4L};

template <std::size_t N>
long double Horner(const long double (&series)[N], long double z) {
  long double sum = series[0];
  for (std::size_t i = 1; i < N; ++i) sum = sum * z + series[i];
  return sum;
}

// sin and cos of v, and the absolute error beyond kRelativeMargin of them that each may have.
void SinCos(double v, long double& s, long double& c, long double& extra) {
  if (!(std::fabs(v) <= kQuickReduction)) {
    LibrarySinCos(v, s, c);
    extra = std::fabs(v) * kTrigArgumentMargin;
    return;
  }
  long long quadrants = 0;
  long double r = v;
  extra = 0;
  if (std::fabs(v) > kHalfPi1 / 2) {
    const double near = v * kTwoOverPi;
    quadrants = static_cast<long long>(near + (near > 0 ? 0.5 : -0.5));
    const long double k = static_cast<long double>(quadrants);
    r = ((v - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    extra = kReducedArgumentMargin;
  }
  const long double z = r * r;
  const long double rs = r + r * z * Horner(kSinSeries, z);
  const long double rc = 1 + z * Horner(kCosSeries, z);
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

// An enclosure of a value computed within kRelativeMargin of itself and extra beyond, with the
// processor rounding upward: the margin and the sum, each rounded upward, lie at or above
// their exact values, and so does the conversion to a double; the lower bound is the negated
// upper bound of -v.
TNear AroundRoundingUp(long double v, long double extra) {
  const long double margin = std::fabs(v) * kRelativeMargin + (kAbsoluteMargin + extra);
  return {-static_cast<double>(-v + margin), static_cast<double>(v + margin)};
}

// sin and cos at both ends of an interval narrower than pi, once each for a point. Must run
// with the processor rounding upward.
struct TEnds {
  TNear sa, ca, sb, cb;
};
TEnds SinCosAtEnds(const TInterval& x) {
  const auto at = [](double v, TNear& s, TNear& c) {
    if (v == 0) {
      s = {0.0, 0.0};
      c = {1.0, 1.0};
      return;
    }
    if (std::fabs(v) >= kTrigTrustedArgument) {
      s = c = {-1.0, 1.0};
      return;
    }
    long double sv, cv, extra;
    SinCos(v, sv, cv, extra);
    s = AroundRoundingUp(sv, extra);
    c = AroundRoundingUp(cv, extra);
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
  const TEnds e = SinCosAtEnds(x);
  const bool no_pole = (e.ca.lo > 0.0 && e.cb.lo > 0.0) || (e.ca.hi < 0.0 && e.cb.hi < 0.0);
  if (!no_pole) return false;
  const TInterval ta = TInterval(e.sa.lo, e.sa.hi) / TInterval(e.ca.lo, e.ca.hi);
  const TInterval tb = TInterval(e.sb.lo, e.sb.hi) / TInterval(e.cb.lo, e.cb.hi);
  result = TInterval(ta.lower(), tb.upper());
  return true;
}

// On an interval narrower than pi, sin has at most one zero, a simple one: cot, decreasing
// between its poles, then has none exactly when sin is certainly positive (or negative) at
// both ends.
bool CotOf(const TInterval& x, TInterval& result) {
  if (!NarrowEnough(x)) return false;
  const TEnds e = SinCosAtEnds(x);
  const bool no_pole = (e.sa.lo > 0.0 && e.sb.lo > 0.0) || (e.sa.hi < 0.0 && e.sb.hi < 0.0);
  if (!no_pole) return false;
  const TInterval ca = TInterval(e.ca.lo, e.ca.hi) / TInterval(e.sa.lo, e.sa.hi);
  const TInterval cb = TInterval(e.cb.lo, e.cb.hi) / TInterval(e.sb.lo, e.sb.hi);
  result = TInterval(cb.lower(), ca.upper());
  return true;
}

// 1 / cos and 1 / sin over the enclosure of cos or sin, wherever it excludes 0.
bool SecOf(const TInterval& x, TInterval& result) {
  const TInterval c = CosOf(x);
  if (!(c.lower() > 0.0 || c.upper() < 0.0)) return false;
  result = 1.0 / c;
  return true;
}

bool CscOf(const TInterval& x, TInterval& result) {
  const TInterval s = SinOf(x);
  if (!(s.lower() > 0.0 || s.upper() < 0.0)) return false;
  result = 1.0 / s;
  return true;
}

namespace {

// Below this the hyperbolic functions and ln(1 + u) are summed as series.
constexpr long double kSeriesBelow = 0.5L;
// Terms of each series: the next, over arguments below kSeriesBelow, lies below 2^-66 of the
// sum. sinh v / v = sum of v^2k / (2k + 1)!, v^2 < 1/4.
constexpr int kSinhTerms = 10;
// ln(1 + u) = 2 atanh z = 2 sum of z^(2k+1) / (2k + 1), z = u / (2 + u) < 1/5.
constexpr int kLog1pTerms = 16;
// 1 / ln 10 and pi to 64 bits, within 2^-65 of their values.
constexpr long double kInverseLn10 = 0xde5bd8a937287195p-65L;
constexpr long double kPiLong = 0xc90fdaa22168c235p-62L;

// Each of these works at round-to-nearest, on v >= 0 (the odd functions take the sign apart).
long double SinhOfPositive(long double v) {
  if (v < kSeriesBelow) {
    const long double v2 = v * v;
    long double term = 1.0L, sum = 1.0L;
    for (int k = 1; k <= kSinhTerms; ++k) {
      term *= v2 / static_cast<long double>((2 * k) * (2 * k + 1));
      sum += term;
    }
    return v * sum;
  }
  // e - 1/e loses at most a factor coth(1/2) < 2.2 of e's relative error here.
  const long double e = std::exp(v);
  return (e - 1.0L / e) / 2.0L;
}

long double CoshOfPositive(long double v) {
  const long double e = std::exp(v);
  return (e + 1.0L / e) / 2.0L;
}

long double TanhOfPositive(long double v) {
  if (v < kSeriesBelow) return SinhOfPositive(v) / CoshOfPositive(v);
  // e^(-2v) < 1/e: 1 - e loses at most a factor 0.6 of its relative error.
  const long double e = std::exp(-2.0L * v);
  return (1.0L - e) / (1.0L + e);
}

long double Log1pOfPositive(long double u) {
  if (u < kSeriesBelow) {
    const long double z = u / (2.0L + u), z2 = z * z;
    long double power = 1.0L, sum = 1.0L;
    for (int k = 1; k <= kLog1pTerms; ++k) {
      power *= z2;
      sum += power / static_cast<long double>(2 * k + 1);
    }
    return 2.0L * z * sum;
  }
  // ln(1 + u) >= ln 1.5 here, so 1 + u's rounding costs under 2.5 units of the result.
  return std::log(1.0L + u);
}

// asinh v = ln(1 + u), u = v + v^2 / (1 + sqrt(1 + v^2)): a sum of two non-negative terms.
long double AsinhOfPositive(long double v) {
  if (std::isinf(v)) return v;
  return Log1pOfPositive(v + v * v / (1.0L + std::sqrt(1.0L + v * v)));
}

// acosh x = ln(1 + u), u = t + sqrt(t (t + 2)), t = x - 1 (exact for x a double below 2^11).
long double AcoshOfAtLeastOne(long double x) {
  const long double t = x - 1.0L;
  return Log1pOfPositive(t + std::sqrt(t * (t + 2.0L)));
}

// atanh v = ln(1 + 2v / (1 - v)) / 2, 1 - v exact for v from 1/2 up.
long double AtanhOfPositive(long double v) {
  if (v == 1.0L) return HUGE_VALL;
  return Log1pOfPositive(2.0L * v / (1.0L - v)) / 2.0L;
}

template <long double (*F)(long double)>
long double Odd(long double v) {
  return v < 0 ? -F(-v) : F(v);
}

long double CoshOfAny(long double v) {
  return CoshOfPositive(std::fabs(v));
}

long double Log10(long double v) {
  return std::log(v) * kInverseLn10;
}

// The cube of a non-negative double, rounded up and rounded down; the processor rounds upward.
double CubeAbove(double a) {
  return a * a * a;
}
double CubeBelow(double a) {
  return -((-a * a) * a);
}

// Magnitudes below this are scaled by 2^900 before the cube root is taken (and its bounds by
// 2^-300 after), exactly, so that no cube the check forms falls below the normal doubles.
constexpr double kTinyCube = 0x1p-900;
constexpr double kTinyScale = 0x1p900, kTinyRootScale = 0x1p-300;
// Steps of one double that the check may take from the library's estimate before it gives up
// on it, for bounds that hold for any argument.
constexpr int kCubeRootSteps = 8;

// The cube root of a double between two doubles, checked: lower^3 <= m <= upper^3. The
// library's value serves only as the first guess. The processor rounds upward.
TInterval CbrtAt(double v) {
  if (v == 0.0 || std::isinf(v)) return TInterval(v, v);
  const double m = std::fabs(v);
  const bool tiny = m < kTinyCube;
  const double s = tiny ? m * kTinyScale : m;
  double guess;
  {
    const TNearestRounding nearest;
    guess = static_cast<double>(std::cbrt(static_cast<long double>(s)));
  }
  double lo = guess, hi = guess;
  for (int k = 0; CubeAbove(lo) > s; ++k) lo = k < kCubeRootSteps ? std::nextafter(lo, 0.0) : 0.0;
  for (int k = 0; CubeBelow(hi) < s; ++k)
    hi = k < kCubeRootSteps ? std::nextafter(hi, INFINITY) : std::max(s, 1.0);
  if (tiny) lo *= kTinyRootScale, hi *= kTinyRootScale;
  return v < 0.0 ? TInterval(-hi, -lo) : TInterval(lo, hi);
}

// atan2 at one point other than (0, 0), at round-to-nearest; the angles of the axes exactly.
TNear Atan2At(long double y, long double x) {
  if (y == 0) return x > 0 ? TNear{0.0, 0.0} : TNear{kPi.lower(), kPi.upper()};
  if (x == 0)
    return y > 0 ? TNear{kHalfPi.lower(), kHalfPi.upper()}
                 : TNear{-kHalfPi.upper(), -kHalfPi.lower()};
  if (std::isinf(y) && std::isinf(x)) return {-kPi.upper(), kPi.upper()};
  // y / x is exact to a unit of its last place, neither overflowing nor underflowing for
  // doubles; beside the y axis arctan of it is near pi/2 and loses nothing to the sum with pi.
  const long double t = std::atan(y / x);
  if (x > 0) return Around(t);
  return Around(y > 0 ? t + kPiLong : t - kPiLong);
}

}  // namespace

TInterval SinhOf(const TInterval& x) {
  return Monotone(Odd<SinhOfPositive>, x, 0, 0);
}

// cosh decreases up to 0 and increases after it, where it is 1.
TInterval CoshOf(const TInterval& x) {
  TInterval r;
  if (x.lower() >= 0.0) {
    r = Monotone(CoshOfAny, x, 0, 1);
  } else if (x.upper() <= 0.0) {
    r = Monotone(CoshOfAny, x, 0, 1, /*decreasing=*/true);
  } else {
    const TInterval left = Monotone(CoshOfAny, TInterval(x.lower()), 0, 1);
    const TInterval right = Monotone(CoshOfAny, TInterval(x.upper()), 0, 1);
    r = TInterval(1.0, std::max(left.upper(), right.upper()));
  }
  return TInterval(std::max(1.0, r.lower()), r.upper());
}

TInterval TanhOf(const TInterval& x) {
  const TInterval r = Monotone(Odd<TanhOfPositive>, x, 0, 0);
  return Clamped(r.lower(), r.upper(), -1.0, 1.0);
}

TInterval AsinhOf(const TInterval& x) {
  return Monotone(Odd<AsinhOfPositive>, x, 0, 0);
}

TInterval AcoshOf(const TInterval& x) {
  const TInterval r = Monotone(AcoshOfAtLeastOne, x, 1, 0);
  return TInterval(std::max(0.0, r.lower()), r.upper());
}

TInterval AtanhOf(const TInterval& x) {
  return Monotone(Odd<AtanhOfPositive>, x, 0, 0);
}

TInterval Log10Of(const TInterval& x) {
  return Monotone(Log10, x, 1, 0);
}

TInterval CbrtOf(const TInterval& x) {
  const TInterval lo = CbrtAt(x.lower());
  const TInterval hi = x.lower() == x.upper() ? lo : CbrtAt(x.upper());
  return TInterval(lo.lower(), hi.upper());
}

// Away from the negative x axis and (0, 0), atan2 increases with y where x > 0 and decreases
// where x < 0, and decreases with x where y > 0 and increases where y < 0; along each edge of
// the box the sign of its derivative stays the same, so its extremes lie at the corners.
TInterval Atan2Of(const TInterval& y, const TInterval& x) {
  const bool holds_origin =
      x.lower() <= 0.0 && x.upper() >= 0.0 && y.lower() <= 0.0 && y.upper() >= 0.0;
  const bool meets_cut = x.upper() < 0.0 && y.lower() < 0.0 && y.upper() >= 0.0;
  if (holds_origin || meets_cut) return TInterval(-kPi.upper(), kPi.upper());
  const TNearestRounding nearest;
  double lo = INFINITY, hi = -INFINITY;
  for (const double yv : {y.lower(), y.upper()}) {
    for (const double xv : {x.lower(), x.upper()}) {
      const TNear a = Atan2At(yv, xv);
      lo = std::min(lo, a.lo);
      hi = std::max(hi, a.hi);
      if (x.lower() == x.upper()) break;
    }
    if (y.lower() == y.upper()) break;
  }
  return Clamped(lo, hi, -kPi.upper(), kPi.upper());
}

TInterval PiEnclosure() {
  return kPi;
}

}  // namespace faithful
