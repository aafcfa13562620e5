#include "MpfiReference.h"

#include <mpfi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace enclosure {
namespace {

// A double's 53 bits fit exactly, so the argument interval enters MPFI without rounding.
constexpr mpfr_prec_t kPrecision = 256;

// splitmix64: a fixed sequence, so the table is the same wherever it is made.
struct TSequence {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // The top 53 bits convert to a double exactly, so the largest result is 1 - 2^-53 and 1 is never
  // reached.
  double Unit() { return double(Next() >> 11) * 0x1p-53; }  // [0, 1)
  // |v| = 2^e (1 + u) for e uniform in [low_exponent, high_exponent], either sign.
  double Magnitude(int low_exponent, int high_exponent, bool both_signs = true) {
    // Both ends count: -60 to 10 gives a remainder modulo 71, from 0 to 70.
    const int e = low_exponent + int(Next() % std::uint64_t(high_exponent - low_exponent + 1));
    const double v = std::ldexp(1.0 + Unit(), e);
    // With both_signs false the sign draw is not made, so changing the flag also shifts the
    // numbers drawn afterwards.
    return both_signs && (Next() & 1) ? -v : v;
  }
};

constexpr int kRandomPoints = 120;
constexpr int kRandomIntervals = 60;
constexpr double kUlpOne = 0x1p-52;

void Add(std::vector<TRow>& rows, const char* f, double lo, double hi) {
  const TFunction& fn = *FunctionNamed(f);
  lo = std::max(lo, fn.a_low);
  hi = std::min(hi, fn.a_high);
  if (!(lo <= hi)) return;
  rows.push_back({f, lo, hi, 0.0, 0.0});
}

// A row of a function of two arguments.
void Add(std::vector<TRow>& rows, const char* f, double a_lo, double a_hi, double b_lo,
         double b_hi) {
  const TFunction& fn = *FunctionNamed(f);
  a_lo = std::max(a_lo, fn.a_low);
  a_hi = std::min(a_hi, fn.a_high);
  b_lo = std::max(b_lo, fn.b_low);
  b_hi = std::min(b_hi, fn.b_high);
  if (!(a_lo <= a_hi && b_lo <= b_hi)) return;
  rows.push_back({f, a_lo, a_hi, 0.0, 0.0, b_lo, b_hi});
}

// Exponents of 2 over which each function's arguments are spread.
struct TSpread {
  const char* function;
  int low_exponent, high_exponent;
  bool both_signs;
};

const TSpread kSpreads[] = {
    {"exp", -60, 10, true},    {"ln", -1074, 1023, false}, {"arctan", -60, 80, true},
    {"arcsin", -60, -1, true}, {"arccos", -60, -1, true},  {"sin", -60, 1023, true},
    {"cos", -60, 1023, true},  {"tan", -60, 1023, true},   {"sqrt", -1074, 1023, false},
};

// The same for the relation language's functions, after the rows above.
const TSpread kMoreSpreads[] = {
    {"sinh", -60, 10, true},      {"cosh", -60, 10, true},       {"tanh", -60, 6, true},
    {"asinh", -1074, 1023, true}, {"acosh", 0, 1023, false},     {"atanh", -60, -1, true},
    {"cbrt", -1074, 1023, true},  {"log10", -1074, 1023, false}, {"cot", -60, 1023, true},
    {"sec", -60, 1023, true},     {"csc", -60, 1023, true},
};

// Bits enough that every sum of two doubles is exact: mod's results are.
constexpr mpfr_prec_t kModPrecision = 2200;

// mod(a, b) = a - b floor(a / b) at one point, b not 0, exactly: the remainder of doubles is a
// double, and b is added to it where their signs differ.
void ModAt(mpfr_t r, double a, double b) {
  mpfr_t ma, mb;
  mpfr_inits2(kModPrecision, ma, mb, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(ma, a, MPFR_RNDN);
  mpfr_set_d(mb, b, MPFR_RNDN);
  mpfr_fmod(r, ma, mb, MPFR_RNDN);
  if (!mpfr_zero_p(r) && (mpfr_sgn(r) < 0) != (b < 0.0)) mpfr_add(r, r, mb, MPFR_RNDN);
  mpfr_clears(ma, mb, static_cast<mpfr_ptr>(nullptr));
}

// mod over [a_low, a_high] at one b: it rises with slope 1 between its jumps, so it has none
// there exactly when it rose by a_high - a_low; across a jump it takes every value from 0
// up to b.
void ModRange(double a_low, double a_high, double b, double& low, double& high) {
  mpfr_t lo, hi, rise, width;
  mpfr_inits2(kModPrecision, lo, hi, rise, width, static_cast<mpfr_ptr>(nullptr));
  ModAt(lo, a_low, b);
  ModAt(hi, a_high, b);
  mpfr_sub(rise, hi, lo, MPFR_RNDN);
  mpfr_set_d(width, a_high, MPFR_RNDN);
  mpfr_sub_d(width, width, a_low, MPFR_RNDN);
  if (mpfr_equal_p(rise, width)) {
    low = mpfr_get_d(lo, MPFR_RNDD);
    high = mpfr_get_d(hi, MPFR_RNDU);
  } else {
    low = std::min(b, 0.0);
    high = std::max(b, 0.0);
  }
  mpfr_clears(lo, hi, rise, width, static_cast<mpfr_ptr>(nullptr));
}

double Sign(double v) {
  return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
}

// Functions whose range is exact in doubles, and mod.
bool ExactReference(const std::string& function, double a_low, double a_high, double b_low,
                    double b_high, double& low, double& high) {
  if (function == "floor" || function == "ceil" || function == "sign") {
    const auto f = [&](double v) {
      return function == "floor" ? std::floor(v) : function == "ceil" ? std::ceil(v) : Sign(v);
    };
    low = f(a_low);
    high = f(a_high);
  } else if (function == "min" || function == "max") {
    const bool least = function == "min";
    low = least ? std::min(a_low, b_low) : std::max(a_low, b_low);
    high = least ? std::min(a_high, b_high) : std::max(a_high, b_high);
  } else if (function == "mod") {
    ModRange(a_low, a_high, b_low, low, high);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void Reference(const std::string& function, double a_low, double a_high, double& low, double& high,
               double b_low, double b_high) {
  if (ExactReference(function, a_low, a_high, b_low, b_high, low, high)) return;
  mpfi_t x, y, b;
  mpfi_init2(x, kPrecision);
  mpfi_init2(y, kPrecision);
  mpfi_init2(b, kPrecision);
  mpfi_interv_d(x, a_low, a_high);
  mpfi_interv_d(b, b_low, b_high);
  if (function == "exp")
    mpfi_exp(y, x);
  else if (function == "ln")
    mpfi_log(y, x);
  else if (function == "arctan")
    mpfi_atan(y, x);
  else if (function == "arcsin")
    mpfi_asin(y, x);
  else if (function == "arccos")
    mpfi_acos(y, x);
  else if (function == "sin")
    mpfi_sin(y, x);
  else if (function == "cos")
    mpfi_cos(y, x);
  else if (function == "tan")
    mpfi_tan(y, x);
  else if (function == "sqrt")
    mpfi_sqrt(y, x);
  else if (function == "sinh")
    mpfi_sinh(y, x);
  else if (function == "cosh")
    mpfi_cosh(y, x);
  else if (function == "tanh")
    mpfi_tanh(y, x);
  else if (function == "asinh")
    mpfi_asinh(y, x);
  else if (function == "acosh")
    mpfi_acosh(y, x);
  else if (function == "atanh")
    mpfi_atanh(y, x);
  else if (function == "cbrt")
    mpfi_cbrt(y, x);
  else if (function == "log10")
    mpfi_log10(y, x);
  else if (function == "cot")
    mpfi_cot(y, x);
  else if (function == "sec" || function == "csc") {
    // 1 / cos and 1 / sin: the exact range where cos (sin) keeps one sign, and MPFI's own sec
    // and csc do not free all they take.
    if (function == "sec")
      mpfi_cos(y, x);
    else
      mpfi_sin(y, x);
    mpfi_inv(y, y);
  } else if (function == "logbase") {
    mpfi_t ln_b;
    mpfi_init2(ln_b, kPrecision);
    mpfi_log(y, x);
    mpfi_log(ln_b, b);
    mpfi_div(y, ln_b, y);
    mpfi_clear(ln_b);
  } else if (function == "atan2") {
    // MPFI reads a y that ends at 0 as ending at -0 and [0, 0] as both zeros; here y = 0 is +0,
    // whose angle on the negative x axis is pi.
    if (a_low == 0.0 && a_high == 0.0) {
      if (b_low > 0.0)
        mpfi_set_d(y, 0.0);
      else
        mpfi_const_pi(y);
    } else {
      mpfi_atan2(y, x, b);
      if (a_high == 0.0 && b_high < 0.0) {
        mpfi_t pi;
        mpfi_init2(pi, kPrecision);
        mpfi_const_pi(pi);
        mpfi_union(y, y, pi);
        mpfi_clear(pi);
      }
    }
  }
  mpfr_t bound;
  mpfr_init2(bound, kPrecision);
  mpfi_get_left(bound, y);
  low = mpfr_get_d(bound, MPFR_RNDD);
  mpfi_get_right(bound, y);
  high = mpfr_get_d(bound, MPFR_RNDU);
  mpfr_clear(bound);
  mpfi_clear(x);
  mpfi_clear(y);
  mpfi_clear(b);
}

namespace {

// The rows of the relation language's functions: from a sequence of their own, so that the
// rows before them stay as they were.
void MoreArguments(std::vector<TRow>& rows) {
  TSequence random{20260302};
  // Near 0, where the series take over at 1/2, down to the subnormals; and where sinh and
  // cosh leave the doubles.
  for (const char* f : {"sinh", "cosh", "tanh", "asinh", "atanh", "cbrt"})
    for (double v : {0.0, kLeast, 1e-310, 1e-300, 0x1p-30, 1e-8, 0.5 - 0x1p-54, 0.5, 0.5 + 0x1p-53,
                     1.0, 2.0, 19.0, 22.0, 23.0, 40.0}) {
      Add(rows, f, v, v);
      Add(rows, f, -v, -v);
    }
  for (const char* f : {"sinh", "cosh"})
    for (double v : {709.78, 710.4758600739439, 710.475860073944, 710.476, 711.0, 1e300, kMax}) {
      Add(rows, f, v, v);
      Add(rows, f, -v, -v);
    }
  Add(rows, "cosh", -0.5, 2.0);
  Add(rows, "cosh", -3.0, -1e-300);
  Add(rows, "tanh", 1e300, kMax);
  // acosh just above 1 and atanh just inside +-1, where the logarithm's argument nears 1 or
  // grows without bound.
  for (int k = 0; k <= 40; ++k) {
    Add(rows, "acosh", 1.0 + k * kUlpOne, 1.0 + k * kUlpOne);
    Add(rows, "atanh", 1.0 - k * kUlpOne / 2, 1.0 - k * kUlpOne / 2);
    Add(rows, "atanh", -1.0 + k * kUlpOne / 2, -1.0 + k * kUlpOne / 2);
  }
  for (double v : {1.5, 2.0, 1e10, 1e300, kMax}) Add(rows, "acosh", v, v);
  Add(rows, "acosh", 1.0, 2.0);
  Add(rows, "atanh", 0.5, 1.0);
  Add(rows, "atanh", -1.0, 1.0);
  // The powers of ten, those that are doubles and those that are not.
  for (int k = -8; k <= 30; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    const double v = std::strtod(text, nullptr);
    Add(rows, "log10", v, v);
  }
  for (int k = -8; k <= 8; ++k) Add(rows, "log10", 1.0 + k * kUlpOne, 1.0 + k * kUlpOne);
  for (double v : {kLeast, 2.2250738585072014e-308, kMax}) Add(rows, "log10", v, v);
  // Cubes, and the cube root's scaling of the smallest magnitudes.
  for (double v : {8.0, 27.0, 0.125, 1e-300, 1.0 / 3, 0x1p-900, 0x1p-900 - 0x1p-953,
                   0x1p-900 + 0x1p-952, 0x1p-969, 2.0, kMax}) {
    Add(rows, "cbrt", v, v);
    Add(rows, "cbrt", -v, -v);
  }
  Add(rows, "cbrt", -8.0, 27.0);
  // Near the poles of cot and csc (multiples of pi) and of sec (odd multiples of pi/2).
  for (double k : {1.0, 2.0, 3.0, 10.0, 100.0, 1e4, 1e6, 1e9, 1e12, 1e15, 1e18}) {
    for (int d = -2; d <= 2; ++d) {
      const double at_pi = k * std::numbers::pi + d * std::fabs(k * std::numbers::pi) * kUlpOne;
      const double odd = (k + 0.5) * std::numbers::pi;
      const double at_half = odd + d * std::fabs(odd) * kUlpOne;
      Add(rows, "cot", at_pi, at_pi);
      Add(rows, "csc", at_pi, at_pi);
      Add(rows, "sec", at_half, at_half);
    }
  }
  for (const char* f : {"cot", "sec", "csc"})
    for (double v : {1e-300, 1e22, 0x1p62, 0x1p63, 1e300, kMax, 1.0, -1.0}) Add(rows, f, v, v);
  Add(rows, "sec", -1.0, 1.0);
  Add(rows, "csc", 0.5, 2.5);
  Add(rows, "cot", 0.1, 3.0);
  // The jumps.
  for (const char* f : {"floor", "ceil", "sign"}) {
    for (double v : {-2.5, -2.0, -0.5, -0.0, 0.0, 0.5, 2.0, 2.5, 1e300, -kMax, kLeast, -kLeast})
      Add(rows, f, v, v);
    for (const auto& [lo, hi] :
         {std::pair{-0.5, 0.5}, std::pair{0.5, 2.5}, std::pair{-3.0, -2.0}, std::pair{0.0, 1e-300}})
      Add(rows, f, lo, hi);
  }
  for (const char* f : {"min", "max"}) {
    Add(rows, f, -1.0, 2.0, 0.5, 0.75);
    Add(rows, f, -0.0, -0.0, 0.0, 0.0);
    Add(rows, f, -kMax, 1.0, 3.0, kMax);
  }
  // atan2 on and beside the axes, across the negative x axis (where y = 0 has the angle pi),
  // around (0, 0), and at the ends of the ratios.
  for (const auto& [y, x] :
       {std::pair{0.0, 1.0}, std::pair{0.0, -1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 0.0},
        std::pair{kLeast, -1.0}, std::pair{-kLeast, -1.0}, std::pair{1e-300, 1e300},
        std::pair{1e300, 1e-300}, std::pair{-1e300, -1e-300}, std::pair{1.0, 1.0},
        std::pair{-1.0, -1.0}, std::pair{kMax, kMax}, std::pair{1.0, -kMax}, std::pair{-1.0, -kMax},
        std::pair{kLeast, kLeast}, std::pair{3.0, -4.0}})
    Add(rows, "atan2", y, y, x, x);
  Add(rows, "atan2", 0.0, 0.0, -2.0, -1.0);
  Add(rows, "atan2", 0.0, 1.0, -2.0, -1.0);
  Add(rows, "atan2", -1.0, 0.0, -2.0, -1.0);
  Add(rows, "atan2", -1.0, 1.0, -2.0, -1.0);
  Add(rows, "atan2", -1.0, 1.0, 1.0, 2.0);
  Add(rows, "atan2", 1.0, 2.0, -1.0, 1.0);
  Add(rows, "atan2", -2.0, -1.0, -1.0, 1.0);
  Add(rows, "atan2", -1.0, 1.0, -1.0, 1.0);
  Add(rows, "atan2", 0.0, 0.0, 1.0, 2.0);
  // log to a base near 1 and of arguments near 1, exact quotients.
  for (const auto& [base, v] :
       {std::pair{2.0, 8.0}, std::pair{10.0, 1000.0}, std::pair{2.0, 1.0}, std::pair{0.5, 2.0},
        std::pair{1.0 + kUlpOne, 2.0}, std::pair{1.0 - kUlpOne / 2, 2.0},
        std::pair{2.0, 1.0 + kUlpOne}, std::pair{kLeast, kMax}, std::pair{kMax, kLeast},
        std::pair{std::numbers::e, std::numbers::e}})
    Add(rows, "logbase", base, base, v, v);
  Add(rows, "logbase", 2.0, 4.0, 0.5, 8.0);
  Add(rows, "logbase", 0.25, 0.5, 2.0, 3.0);
  Add(rows, "logbase", 0.5, 2.0, 2.0, 3.0);
  // mod where the remainder is within an ulp of b, at multiples, for huge and tiny operands,
  // and over jumps.
  for (const auto& [a, b] :
       {std::pair{-1e-300, 1.0}, std::pair{1e-300, -1.0}, std::pair{5.5, 1.5}, std::pair{-5.5, 1.5},
        std::pair{6.0, 1.5}, std::pair{6.0, -1.5}, std::pair{1e300, 3.0}, std::pair{3.0, 1e300},
        std::pair{-3.0, 1e300}, std::pair{0.30000000000000004, 0.1}, std::pair{-kLeast, kMax},
        std::pair{kMax, kLeast}, std::pair{0.0, -2.0}})
    Add(rows, "mod", a, a, b, b);
  Add(rows, "mod", 2.9, 3.1, 1.5, 1.5);
  Add(rows, "mod", 1.4, 1.6, 1.5, 1.5);
  Add(rows, "mod", 0.0, 10.0, 1.5, 1.5);
  Add(rows, "mod", -0.1, 0.1, -2.0, -2.0);
  // Spread over every magnitude, as points and as intervals.
  for (const TSpread& s : kMoreSpreads) {
    for (int i = 0; i < kRandomPoints; ++i) {
      const double v = random.Magnitude(s.low_exponent, s.high_exponent, s.both_signs);
      Add(rows, s.function, v, v);
    }
    for (int i = 0; i < kRandomIntervals; ++i) {
      const double v =
          random.Magnitude(s.low_exponent, std::min(s.high_exponent, 40), s.both_signs);
      const double width = std::ldexp(random.Unit(), -int(random.Next() % 50));
      Add(rows, s.function, v, v + width * std::max(1.0, std::fabs(v)));
    }
  }
  for (int i = 0; i < kRandomPoints; ++i) {
    for (const char* f : {"atan2", "logbase", "min", "max"}) {
      const bool positive = std::string(f) == "logbase";
      const double a = random.Magnitude(-60, 60, !positive),
                   b = random.Magnitude(-60, 60, !positive);
      Add(rows, f, a, a, b, b);
    }
    const double a = random.Magnitude(-60, 60), b = random.Magnitude(-10, 10);
    Add(rows, "mod", a, a, b, b);
  }
  for (int i = 0; i < kRandomIntervals; ++i) {
    const auto widened = [&random](double v) {
      return v + std::ldexp(random.Unit(), -int(random.Next() % 50)) * std::max(1.0, std::fabs(v));
    };
    for (const char* f : {"atan2", "logbase", "min", "max"}) {
      const bool positive = std::string(f) == "logbase";
      const double a = random.Magnitude(-60, 40, !positive),
                   b = random.Magnitude(-60, 40, !positive);
      Add(rows, f, a, widened(a), b, widened(b));
    }
    const double a = random.Magnitude(-10, 10), b = random.Magnitude(-4, 4);
    Add(rows, "mod", a, widened(a), b, b);
  }
}

// The rows of sin, cos and the functions built on them where their arguments are reduced here
// in long double: from a sequence of their own, after all the others.
void ReducedArguments(std::vector<TRow>& rows) {
  TSequence random{20260415};
  const char* const functions[] = {"sin", "cos", "tan", "cot", "sec", "csc"};
  // Near multiples of pi/4: the multiples of pi/2, where a value nears 0 and the reduced
  // argument is all cancellation, and the odd ones between, where the multiple taken changes,
  // up to the largest reduced here.
  const double quarters[] = {1.0, 2.0,       3.0,        4.0,        5.0,        7.0,
                             9.0, 63.0,      64.0,       65.0,       4095.0,     4096.0,
                             1e5, 1048575.0, 16777216.0, 21361413.0, 21361414.0, 21361415.0};
  for (const char* f : functions) {
    for (double k : quarters) {
      const double near = k * std::numbers::pi / 4;
      for (int d = -3; d <= 3; ++d) {
        const double v = near + d * std::fabs(near) * kUlpOne;
        Add(rows, f, v, v);
        Add(rows, f, -v, -v);
      }
    }
    // Both sides of the largest argument reduced here, and the smallest.
    for (double v : {0x1p24, 0x1p24 - 2 * 0x1p24 * kUlpOne, 0x1p24 + 2 * 0x1p24 * kUlpOne, kLeast,
                     1e-300, 0x1p-30, 1e-8, 0.5, 1.0}) {
      Add(rows, f, v, v);
      Add(rows, f, -v, -v);
    }
    for (int i = 0; i < kRandomPoints; ++i) {
      const double v = random.Magnitude(-30, 24);
      Add(rows, f, v, v);
    }
    for (int i = 0; i < kRandomIntervals; ++i) {
      const double v = random.Magnitude(-10, 24);
      const double width = std::ldexp(random.Unit(), -int(random.Next() % 50));
      Add(rows, f, v, v + width * std::max(1.0, std::fabs(v)));
    }
  }
}

}  // namespace

std::vector<TRow> TableArguments() {
  std::vector<TRow> rows;
  TSequence random{20260101};
  // The ends of arcsin's and arccos's domain, where MinGW's functions are least accurate.
  for (const char* f : {"arcsin", "arccos"}) {
    for (int k = 0; k <= 40; ++k) {
      Add(rows, f, 1.0 - k * kUlpOne / 2, 1.0 - k * kUlpOne / 2);
      Add(rows, f, -1.0 + k * kUlpOne / 2, -1.0 + k * kUlpOne / 2);
    }
    for (int k = 1; k <= 52; ++k)
      Add(rows, f, 1.0 - std::ldexp(1.0, -k), 1.0 - std::ldexp(1.0, -k));
    for (int i = 0; i < kRandomPoints; ++i) {
      const double v = 1.0 - std::ldexp(random.Unit(), -int(random.Next() % 40));
      Add(rows, f, v, v);
      Add(rows, f, -v, -v);
    }
    Add(rows, f, 0.0, 0.0);
    Add(rows, f, -1.0, 1.0);
    Add(rows, f, 0.9999997289076545, 0.9999997289080986);
  }
  // Near the multiples of pi/2, where sin, cos or tan is near 0 or a pole, up to large ones.
  for (const char* f : {"sin", "cos", "tan"}) {
    for (double k : {1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 100.0, 1e4, 1e6, 1e9, 1e12, 1e15, 1e18}) {
      const double near = k * std::numbers::pi / 2;
      for (int d = -2; d <= 2; ++d) {
        const double v = near + d * std::fabs(near) * kUlpOne;
        Add(rows, f, v, v);
      }
    }
    for (double v : {0.0, 1e22, 0x1p62, 0x1p63, 1e300, kMax, 6381956970095103.0 * 0x1p797,
                     1000000000000000.0, 1000000000000008.0})
      Add(rows, f, v, v);
  }
  for (double v : {709.782712893384, 709.78, -708.0, -745.0, -745.2, -1000.0, 0.0, 1e-300})
    Add(rows, "exp", v, v);
  for (int k = -8; k <= 8; ++k) Add(rows, "ln", 1.0 + k * kUlpOne, 1.0 + k * kUlpOne);
  for (double v : {4.9406564584124654e-324, 2.2250738585072014e-308, 1e-15, kMax})
    Add(rows, "ln", v, v);
  for (double v : {0.0, 4.0, 2.0, 1e-320, kMax, 1.0 - kUlpOne / 2}) Add(rows, "sqrt", v, v);
  for (double v : {1e-20, 1.0, 1e8, 1e20, kMax}) Add(rows, "arctan", v, v);
  // Spread over every magnitude, as points and as intervals of every width.
  for (const TSpread& s : kSpreads) {
    for (int i = 0; i < kRandomPoints; ++i) {
      const double v = random.Magnitude(s.low_exponent, s.high_exponent, s.both_signs);
      Add(rows, s.function, v, v);
    }
    for (int i = 0; i < kRandomIntervals; ++i) {
      const double v =
          random.Magnitude(s.low_exponent, std::min(s.high_exponent, 40), s.both_signs);
      const double width = std::ldexp(random.Unit(), -int(random.Next() % 50));
      Add(rows, s.function, v, v + width * std::max(1.0, std::fabs(v)));
    }
  }
  MoreArguments(rows);
  ReducedArguments(rows);
  for (TRow& row : rows)
    Reference(row.function, row.a_low, row.a_high, row.low, row.high, row.b_low, row.b_high);
  return rows;
}

std::string TableText(const std::vector<TRow>& rows) {
  std::string text;
  char readable[160];
  for (const TRow& r : rows) {
    const bool two = FunctionNamed(r.function)->arguments == 2;
    if (two)
      std::snprintf(readable, sizeof readable, "%.17g %.17g %.17g %.17g", r.a_low, r.a_high,
                    r.b_low, r.b_high);
    else
      std::snprintf(readable, sizeof readable, "%.17g %.17g", r.a_low, r.a_high);
    text += r.function + '\t' + Bits(r.a_low) + '\t' + Bits(r.a_high) + '\t';
    if (two) text += Bits(r.b_low) + '\t' + Bits(r.b_high) + '\t';
    text += Bits(r.low) + '\t' + Bits(r.high) + '\t' + readable + '\n';
  }
  return text;
}

}  // namespace enclosure
