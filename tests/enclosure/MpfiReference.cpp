/*
 * Builds the reference table in two passes. The arguments are gathered first, from hand-picked
 * hard points and from one seeded sequence, each clipped to its function's domain and stored with
 * zero results; then MPFI fills in the bounds of every row, and the rows are turned into text. The
 * loops share the one sequence, so adding or removing a draw changes the random rows after it and
 * the committed table must be remade.
 */
#include "MpfiReference.h"

#include <mpfi.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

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
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kUlpOne = 0x1p-52;

// Clips the argument to the domain and drops it if nothing is left. The name must be one in
// kFunctions, as the lookup's result is used unchecked. The zero results are placeholders until
// Reference runs.
void Add(std::vector<TRow>& rows, const char* f, double lo, double hi) {
  const TFunction& fn = *FunctionNamed(f);
  lo = std::max(lo, fn.domain_low);
  hi = std::min(hi, fn.domain_high);
  if (!(lo <= hi)) return;
  rows.push_back({f, lo, hi, 0.0, 0.0});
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

}  // namespace

// Any name not compared below is treated as sqrt, so a new function needs a branch of its own
// here.
void Reference(const std::string& function, double x_low, double x_high, double& low,
               double& high) {
  mpfi_t x, y;
  mpfi_init2(x, kPrecision);
  mpfi_init2(y, kPrecision);
  mpfi_interv_d(x, x_low, x_high);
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
  else
    mpfi_sqrt(y, x);
  mpfr_t bound;
  mpfr_init2(bound, kPrecision);
  mpfi_get_left(bound, y);
  // The lower bound is rounded down and the upper one up; rounding to nearest could move an end
  // inside the exact range.
  low = mpfr_get_d(bound, MPFR_RNDD);
  mpfi_get_right(bound, y);
  high = mpfr_get_d(bound, MPFR_RNDU);
  mpfr_clear(bound);
  mpfi_clear(x);
  mpfi_clear(y);
}

std::vector<TRow> TableArguments() {
  std::vector<TRow> rows;
  TSequence random{20260101};
  // The ends of arcsin's and arccos's domain, where MinGW's functions are least accurate.
  for (const char* f : {"arcsin", "arccos"}) {
    for (int k = 0; k <= 40; ++k) {
      // Doubles just below 1 are 2^-53 apart, half of kUlpOne, so this visits 1 and the 40 doubles
      // next to it; the line after mirrors them at -1.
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
        // The step is relative, one to two spacings of the doubles around near, before rounding.
        // For k = 1 it is about 1.57 spacings, so d = 1 lands 2 doubles away and d = 2 lands 3
        // away.
        const double v = near + d * std::fabs(near) * kUlpOne;
        Add(rows, f, v, v);
      }
    }
    for (double v : {0.0, 1e22, 0x1p62, 0x1p63, 1e300, kMax, 6381956970095103.0 * 0x1p797,
                     1000000000000000.0, 1000000000000008.0})
      Add(rows, f, v, v);
  }
  // From -745 down the exact value is positive but below the smallest double, so the reference is
  // 0 to 4.94e-324.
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
      // The width is relative for large v and absolute below 1: with width 0.25, v = -8 gives [-8,
      // -6] and v = 0.5 gives [0.5, 0.75].
      Add(rows, s.function, v, v + width * std::max(1.0, std::fabs(v)));
    }
  }
  // Runs last, so that the results belong to the clipped arguments.
  for (TRow& row : rows) Reference(row.function, row.x_low, row.x_high, row.low, row.high);
  return rows;
}

std::string TableText(const std::vector<TRow>& rows) {
  std::string text;
  char readable[80];
  for (const TRow& r : rows) {
    // A number takes at most 24 characters at 17 digits, so two with a space and the terminator
    // need 50 of the 80.
    std::snprintf(readable, sizeof readable, "%.17g %.17g", r.x_low, r.x_high);
    text += r.function + '\t' + Bits(r.x_low) + '\t' + Bits(r.x_high) + '\t' + Bits(r.low) + '\t' +
            Bits(r.high) + '\t' + readable + '\n';
  }
  return text;
}

}  // namespace enclosure
