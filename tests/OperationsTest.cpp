// The operations only relation programs hold, run by their tags through the one dispatch every
// evaluator uses: each against exact values, or the extended function rounded once, at chosen
// points and at the edges of its domain (poles, ends, signed zeros, the signs of mod, the cut of
// atan2); and no operation that succeeds gives a NaN or an infinity, which the scan reads as
// "undefined".
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Expression.h"
#include "Operations.h"

namespace {

using graph2d::TStatus;
namespace ops = graph2d::ops;

// Passes the run-time tag to WithUnaryTag, which calls the generic lambda with an object whose
// value member is a compile-time constant, so it can serve as the template argument of Unary. The
// status starts as Ok and the operation changes it through the reference. The value is assigned
// whatever the status, so a caller must look at the status before it trusts the number.
TStatus RunUnary(std::uint8_t tag, double x, double& value) {
  TStatus s = TStatus::Ok;
  value = ops::WithUnaryTag(tag, [&](auto t) { return ops::Unary<t.value>(x, s); });
  return s;
}

// The two-operand counterpart of RunUnary. The operands go through in the order given, which
// matters for all but min and max: mod takes the dividend first, atan2 the ordinate, and the
// logarithm its base.
TStatus RunBinary(std::uint8_t tag, double a, double b, double& value) {
  TStatus s = TStatus::Ok;
  value = ops::WithBinaryTag(tag, [&](auto t) { return ops::Binary<t.value>(a, b, s); });
  return s;
}

// Comparing bit patterns tells 0.0 from -0.0, which == holds equal, and allows no tolerance in the
// last place.
std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// The extended value rounded to a double once.
double Once(long double v) {
  // The whole expression has to be worked out in long double before it comes here. Rounding a sine
  // or a logarithm to double first and dividing afterwards would round twice and could miss by the
  // last bit.
  return static_cast<double>(v);
}

constexpr double kMax = std::numeric_limits<double>::max();
// This is 2^-1074, a subnormal; numeric_limits::min() would give the least normal double instead,
// which is far larger.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
// Doubles in [0.5, 1) are 2^-53 apart, so the subtraction is exact. The value is the last one
// inside atanh's domain and the first one outside acosh's.
constexpr double kBelowOne = 1.0 - 0x1p-53;  // the double just below 1
// The nearest double lies about 1.2e-16 below pi, so its sine is about 1.2e-16 and not 0. That is
// under the 1e-15 at which cot and csc count a pole.
constexpr double kPi = 3.141592653589793;
// Its cosine is about 6e-17 for the same reason, so sec must report a pole here although the
// divisor is not exactly zero.
constexpr double kHalfPi = 1.5707963267948966;
// Because the sine and cosine read as 0 from here on, cot and sec are expected to report a
// division by zero and not a number.
constexpr double kTrigLimit = 0x1p63;  // where the x87 sine and cosine give up (read as 0)

// One row of the table below. Rows are filled by position, so the order of the fields is part of
// the table's format.
struct TUnaryCase {
  const char* what;
  std::uint8_t tag;
  double x;
  TStatus status;
  // Rows that expect a failure leave this out, and the loop does not read it for them.
  double expected = 0.0;  // compared bit for bit, the sign of a zero included
};

// Expected values are plain constants where the rounded result is known, and otherwise the long
// double library function passed through Once. Arguments sit on both sides of each limit: sinh 710
// is about 1.1e308 and fits, while sinh 711 is about 3.0e308, above the largest double of about
// 1.8e308, and must give Overflow.
TEST(OperationsTest, OneOperandFunctionsAtChosenPointsAndTheirEdges) {
  using namespace graph2d;
  const TStatus ok = TStatus::Ok;
  // For cot the pole is a threshold and not an exact zero: at 1e-15 the sine does not fall below
  // 1e-15 and the quotient is returned, while at 1e-16 it does and the status is DivisionByZero.
  // Zeros carry their sign through sinh, atanh, cbrt and floor, but sign(-0) must be +0.
  const TUnaryCase cases[] = {
      {"sinh 0", kCodeSinh, 0.0, ok, 0.0},
      {"sinh -0 keeps the sign", kCodeSinh, -0.0, ok, -0.0},
      {"sinh 1", kCodeSinh, 1.0, ok, Once(sinhl(1.0L))},
      {"sinh -2.5", kCodeSinh, -2.5, ok, Once(sinhl(-2.5L))},
      {"sinh 710 is the largest whole argument that fits", kCodeSinh, 710.0, ok,
       Once(sinhl(710.0L))},
      {"sinh 711 overflows", kCodeSinh, 711.0, TStatus::Overflow},
      {"sinh -711 overflows", kCodeSinh, -711.0, TStatus::Overflow},
      {"cosh 0", kCodeCosh, 0.0, ok, 1.0},
      {"cosh -1", kCodeCosh, -1.0, ok, Once(coshl(1.0L))},
      {"cosh -711 overflows", kCodeCosh, -711.0, TStatus::Overflow},
      {"tanh 0.5", kCodeTanh, 0.5, ok, Once(tanhl(0.5L))},
      {"tanh 1000", kCodeTanh, 1000.0, ok, 1.0},
      {"tanh -the largest", kCodeTanh, -kMax, ok, -1.0},
      {"asinh 0", kCodeAsinh, 0.0, ok, 0.0},
      {"asinh 2", kCodeAsinh, 2.0, ok, Once(asinhl(2.0L))},
      {"asinh -the largest", kCodeAsinh, -kMax, ok, Once(asinhl(-static_cast<long double>(kMax)))},
      {"acosh 1, its domain's end", kCodeAcosh, 1.0, ok, 0.0},
      {"acosh 2", kCodeAcosh, 2.0, ok, Once(acoshl(2.0L))},
      {"acosh the largest", kCodeAcosh, kMax, ok, Once(acoshl(static_cast<long double>(kMax)))},
      {"acosh just below 1", kCodeAcosh, kBelowOne, TStatus::InvalidOperation},
      {"acosh 0", kCodeAcosh, 0.0, TStatus::InvalidOperation},
      {"acosh -2", kCodeAcosh, -2.0, TStatus::InvalidOperation},
      {"atanh 0.5", kCodeAtanh, 0.5, ok, Once(atanhl(0.5L))},
      {"atanh -0", kCodeAtanh, -0.0, ok, -0.0},
      {"atanh just below 1", kCodeAtanh, kBelowOne, ok, Once(atanhl(kBelowOne))},
      {"atanh just above -1", kCodeAtanh, -kBelowOne, ok, Once(atanhl(-kBelowOne))},
      {"atanh 1", kCodeAtanh, 1.0, TStatus::InvalidOperation},
      {"atanh -1", kCodeAtanh, -1.0, TStatus::InvalidOperation},
      {"atanh 2", kCodeAtanh, 2.0, TStatus::InvalidOperation},
      {"cot pi/4", kCodeCot, 0.7853981633974483, ok,
       Once(cosl(0.7853981633974483L) / sinl(0.7853981633974483L))},
      {"cot 2", kCodeCot, 2.0, ok, Once(cosl(2.0L) / sinl(2.0L))},
      {"cot 0 is a pole", kCodeCot, 0.0, TStatus::DivisionByZero},
      {"cot -0 is a pole", kCodeCot, -0.0, TStatus::DivisionByZero},
      {"cot at the double nearest pi: |sin| < 1e-15", kCodeCot, kPi, TStatus::DivisionByZero},
      {"cot 1e-15: |sin| just passes, as for tan", kCodeCot, 1e-15, ok,
       Once(cosl(1e-15L) / sinl(static_cast<long double>(1e-15)))},
      {"cot 1e-16", kCodeCot, 1e-16, TStatus::DivisionByZero},
      {"cot past the sine's reach", kCodeCot, kTrigLimit, TStatus::DivisionByZero},
      {"sec 0", kCodeSec, 0.0, ok, 1.0},
      {"sec 1", kCodeSec, 1.0, ok, Once(1.0L / cosl(1.0L))},
      {"sec pi", kCodeSec, kPi, ok, Once(1.0L / cosl(static_cast<long double>(kPi)))},
      {"sec pi/2 is a pole", kCodeSec, kHalfPi, TStatus::DivisionByZero},
      {"sec -pi/2 is a pole", kCodeSec, -kHalfPi, TStatus::DivisionByZero},
      {"sec past the cosine's reach", kCodeSec, -kTrigLimit, TStatus::DivisionByZero},
      {"csc pi/2", kCodeCsc, kHalfPi, ok, 1.0},
      {"csc -1", kCodeCsc, -1.0, ok, Once(1.0L / sinl(-1.0L))},
      {"csc 0 is a pole", kCodeCsc, 0.0, TStatus::DivisionByZero},
      {"csc pi is a pole", kCodeCsc, -kPi, TStatus::DivisionByZero},
      {"log10 1000", kCodeLog10, 1000.0, ok, 3.0},
      {"log10 1", kCodeLog10, 1.0, ok, 0.0},
      {"log10 1e-300", kCodeLog10, 1e-300, ok, -300.0},
      {"log10 of the least double: no threshold as for ln", kCodeLog10, kTiny, ok,
       Once(log10l(static_cast<long double>(kTiny)))},
      {"log10 the largest", kCodeLog10, kMax, ok, Once(log10l(static_cast<long double>(kMax)))},
      {"log10 0", kCodeLog10, 0.0, TStatus::BadLogArgument},
      {"log10 -0", kCodeLog10, -0.0, TStatus::BadLogArgument},
      {"log10 -1", kCodeLog10, -1.0, TStatus::BadLogArgument},
      {"cbrt 8", kCodeCbrt, 8.0, ok, 2.0},
      {"cbrt -27 is real", kCodeCbrt, -27.0, ok, -3.0},
      {"cbrt -0", kCodeCbrt, -0.0, ok, -0.0},
      {"cbrt 2", kCodeCbrt, 2.0, ok, Once(cbrtl(2.0L))},
      {"cbrt -the largest", kCodeCbrt, -kMax, ok, Once(cbrtl(-static_cast<long double>(kMax)))},
      {"floor 2.5", kCodeFloor, 2.5, ok, 2.0},
      {"floor -2.5", kCodeFloor, -2.5, ok, -3.0},
      {"floor -0.5", kCodeFloor, -0.5, ok, -1.0},
      {"floor -0 is -0", kCodeFloor, -0.0, ok, -0.0},
      {"floor the least double", kCodeFloor, kTiny, ok, 0.0},
      {"floor -the least double", kCodeFloor, -kTiny, ok, -1.0},
      {"floor 2^52 + 0.5", kCodeFloor, 4503599627370496.5, ok, 4503599627370496.0},
      {"floor -the largest", kCodeFloor, -kMax, ok, -kMax},
      {"ceil 2.1", kCodeCeil, 2.1, ok, 3.0},
      {"ceil -2.5", kCodeCeil, -2.5, ok, -2.0},
      {"ceil -0.5 is -0", kCodeCeil, -0.5, ok, -0.0},
      {"ceil the least double", kCodeCeil, kTiny, ok, 1.0},
      {"sign 1e300", kCodeSign, 1e300, ok, 1.0},
      {"sign the least double", kCodeSign, kTiny, ok, 1.0},
      {"sign -the least double", kCodeSign, -kTiny, ok, -1.0},
      {"sign 0", kCodeSign, 0.0, ok, 0.0},
      {"sign -0 is 0", kCodeSign, -0.0, ok, 0.0},
  };
  // EXPECT, not ASSERT, so that one wrong row does not hide those after it.
  for (const TUnaryCase& c : cases) {
    // Left unset because RunUnary assigns it on every return, before the comparison below reads
    // it.
    double value;
    EXPECT_EQ(RunUnary(c.tag, c.x, value), c.status) << c.what;
    if (c.status == TStatus::Ok) {
      // The message prints both numbers with the stream's default six digits, so values that
      // differ only in the last bits look alike in it.
      EXPECT_EQ(Bits(value), Bits(c.expected)) << c.what << ": " << value << " vs " << c.expected;
    }
  }
}

// Works as TUnaryCase does, with the operands in the order the function is written: mod(a, b),
// atan2(a, b), and log(a, b) with a as the base.
struct TBinaryCase {
  const char* what;
  std::uint8_t tag;
  double a, b;
  TStatus status;
  double expected = 0.0;
};

// A mod result takes the divisor's sign, and a zero result is +0 whatever the operands' signs. For
// mod(-5, 3) the truncated remainder is -2; its sign differs from that of 3, so 3 is added and the
// result is 1.
TEST(OperationsTest, TwoOperandFunctionsAtChosenPointsAndTheirEdges) {
  using namespace graph2d;
  const TStatus ok = TStatus::Ok;
  // The quotient 2^60 / 7 is about 1.6e17, beyond the 2^53 up to which a double holds every whole
  // number, so a - b * floor(a / b) worked in doubles would not give these remainders exactly.
  constexpr double k2p60 = 0x1p60;  // 2^60 = 1 (mod 7), since 2^3 = 1 (mod 7)
  // Rounding can make mod equal its divisor: mod(-3, 2^60) is 2^60 - 3 exactly, but doubles just
  // below 2^60 are 128 apart, so it becomes 2^60. For min and max the two zeros compare equal, so
  // the sign must decide. A logarithm's base is refused at exactly 1 only: with 1 + 2^-52 the
  // divisor is about 2.2e-16 and the result, about 3.1e15, is finite.
  const TBinaryCase cases[] = {
      {"mod(5, 3)", kCodeMod, 5.0, 3.0, ok, 2.0},
      {"mod(-5, 3) has the sign of 3", kCodeMod, -5.0, 3.0, ok, 1.0},
      {"mod(5, -3) has the sign of -3", kCodeMod, 5.0, -3.0, ok, -1.0},
      {"mod(-5, -3)", kCodeMod, -5.0, -3.0, ok, -2.0},
      {"mod(5.5, 2)", kCodeMod, 5.5, 2.0, ok, 1.5},
      {"mod(-0.25, 1)", kCodeMod, -0.25, 1.0, ok, 0.75},
      {"mod(0.25, -1)", kCodeMod, 0.25, -1.0, ok, -0.75},
      {"mod(-7.5, 2.5) is +0", kCodeMod, -7.5, 2.5, ok, 0.0},
      {"mod(6, -3) is +0", kCodeMod, 6.0, -3.0, ok, 0.0},
      {"mod(-6, 3) is +0", kCodeMod, -6.0, 3.0, ok, 0.0},
      {"mod(-0, 3) is +0", kCodeMod, -0.0, 3.0, ok, 0.0},
      {"mod(2^60, 7), exactly", kCodeMod, k2p60, 7.0, ok, 1.0},
      {"mod(-2^60, 7), exactly", kCodeMod, -k2p60, 7.0, ok, 6.0},
      {"mod(-2^60, -7), exactly", kCodeMod, -k2p60, -7.0, ok, -1.0},
      {"mod(3, 2^60) is 3", kCodeMod, 3.0, k2p60, ok, 3.0},
      {"mod(-3, 2^60) rounds once", kCodeMod, -3.0, k2p60, ok, k2p60},
      {"mod(-1e-300, 1): within half an ulp of 1, it is 1", kCodeMod, -1e-300, 1.0, ok, 1.0},
      {"mod(the largest, the least): exact", kCodeMod, kMax, kTiny, ok, 0.0},
      {"mod(1, the least): exact", kCodeMod, 1.0, kTiny, ok, 0.0},
      {"mod(x, 0)", kCodeMod, 5.0, 0.0, TStatus::DivisionByZero},
      {"mod(x, -0)", kCodeMod, 5.0, -0.0, TStatus::DivisionByZero},
      {"mod(0, 0)", kCodeMod, 0.0, 0.0, TStatus::DivisionByZero},
      {"min(1, 2)", kCodeMin, 1.0, 2.0, ok, 1.0},
      {"min(2, 1)", kCodeMin, 2.0, 1.0, ok, 1.0},
      {"min(-the largest, the largest)", kCodeMin, -kMax, kMax, ok, -kMax},
      {"min(-0, 0) is -0", kCodeMin, -0.0, 0.0, ok, -0.0},
      {"min(0, -0) is -0", kCodeMin, 0.0, -0.0, ok, -0.0},
      {"max(1, 2)", kCodeMax, 1.0, 2.0, ok, 2.0},
      {"max(2, -1)", kCodeMax, 2.0, -1.0, ok, 2.0},
      {"max(-0, 0) is 0", kCodeMax, -0.0, 0.0, ok, 0.0},
      {"max(0, -0) is 0", kCodeMax, 0.0, -0.0, ok, 0.0},
      {"max(-0, -0)", kCodeMax, -0.0, -0.0, ok, -0.0},
      {"atan2(0, 1)", kCodeAtan2, 0.0, 1.0, ok, 0.0},
      {"atan2(-0, 1) reads -0 as 0", kCodeAtan2, -0.0, 1.0, ok, 0.0},
      {"atan2(1, 1)", kCodeAtan2, 1.0, 1.0, ok, Once(atan2l(1.0L, 1.0L))},
      {"atan2(1, 0)", kCodeAtan2, 1.0, 0.0, ok, kHalfPi},
      {"atan2(-1, -0)", kCodeAtan2, -1.0, -0.0, ok, -kHalfPi},
      {"atan2(0, -1) on the cut", kCodeAtan2, 0.0, -1.0, ok, kPi},
      {"atan2(-0, -1) on the cut: pi, not -pi", kCodeAtan2, -0.0, -1.0, ok, kPi},
      {"atan2(-0, -the least) on the cut", kCodeAtan2, -0.0, -kTiny, ok, kPi},
      {"atan2(-the least, -1) just below the cut", kCodeAtan2, -kTiny, -1.0, ok, -kPi},
      {"atan2(the least, the largest) underflows to 0", kCodeAtan2, kTiny, kMax, ok, 0.0},
      {"atan2(-2, -3)", kCodeAtan2, -2.0, -3.0, ok, Once(atan2l(-2.0L, -3.0L))},
      {"atan2(0, 0)", kCodeAtan2, 0.0, 0.0, TStatus::InvalidOperation},
      {"atan2(-0, -0)", kCodeAtan2, -0.0, -0.0, TStatus::InvalidOperation},
      {"atan2(0, -0)", kCodeAtan2, 0.0, -0.0, TStatus::InvalidOperation},
      {"log(10, 1000)", kCodeLogBase, 10.0, 1000.0, ok, Once(logl(1000.0L) / logl(10.0L))},
      {"log(2, 8)", kCodeLogBase, 2.0, 8.0, ok, 3.0},
      {"log(0.5, 0.25)", kCodeLogBase, 0.5, 0.25, ok, 2.0},
      {"log(3, 1) is 0", kCodeLogBase, 3.0, 1.0, ok, 0.0},
      {"log(b, x) with b just above 1", kCodeLogBase, 1.0 + 0x1p-52, 2.0, ok,
       Once(logl(2.0L) / logl(1.0L + 0x1p-52L))},
      {"log(the least, the largest)", kCodeLogBase, kTiny, kMax, ok,
       Once(logl(static_cast<long double>(kMax)) / logl(static_cast<long double>(kTiny)))},
      {"log(1, x): no base", kCodeLogBase, 1.0, 5.0, TStatus::BadLogArgument},
      {"log(0, x)", kCodeLogBase, 0.0, 5.0, TStatus::BadLogArgument},
      {"log(-2, x)", kCodeLogBase, -2.0, 4.0, TStatus::BadLogArgument},
      {"log(2, 0)", kCodeLogBase, 2.0, 0.0, TStatus::BadLogArgument},
      {"log(2, -0)", kCodeLogBase, 2.0, -0.0, TStatus::BadLogArgument},
      {"log(2, -8)", kCodeLogBase, 2.0, -8.0, TStatus::BadLogArgument},
  };
  // As in the one-operand table, the value is compared only where the row expects success.
  for (const TBinaryCase& c : cases) {
    double value;
    EXPECT_EQ(RunBinary(c.tag, c.a, c.b, value), c.status) << c.what;
    if (c.status == TStatus::Ok) {
      EXPECT_EQ(Bits(value), Bits(c.expected)) << c.what << ": " << value << " vs " << c.expected;
    }
  }
}

// mod against whole-number arithmetic on dyadic values, where every remainder is exact:
// a = p / 1024 and b = q / 1024 give mod(a, b) = (p mod q) / 1024 with the sign of q.
TEST(OperationsTest, ModIsTheRemainderWithTheSignOfTheDivisor) {
  // The seed is fixed, so a failure comes back on the next run. The standard leaves the
  // distributions' algorithm open, so another standard library may draw other points.
  std::mt19937_64 rng(29);
  // Numerators up to 2^40 fit a double's 53 bits with room to spare, so a is exact after the
  // division by 1024.
  std::uniform_int_distribution<std::int64_t> numerators(-(std::int64_t{1} << 40),
                                                         std::int64_t{1} << 40);
  std::uniform_int_distribution<std::int64_t> divisors(-5000, 5000);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t p = numerators(rng);
    std::int64_t q = divisors(rng);
    // The divisors' range includes 0, for which p % q is undefined in C++ and mod reports a
    // division by zero.
    if (q == 0) q = 1;
    std::int64_t r = p % q;  // the sign of p
    // C++ truncates the quotient towards zero, so r has the sign of p and is moved by one divisor
    // when the signs differ: p = 5, q = -3 gives r = 2, then -1. A zero remainder must be left
    // alone, or it would become q.
    if (r != 0 && (r < 0) != (q < 0)) r += q;
    // 1024 is a power of two, so both divisions only change the exponent and a / b stays exactly p
    // / q.
    const double a = static_cast<double>(p) / 1024, b = static_cast<double>(q) / 1024;
    double value;
    ASSERT_EQ(RunBinary(graph2d::kCodeMod, a, b, value), TStatus::Ok);
    // An integer zero converts to +0.0, so this also requires +0 from mod when a negative a
    // divides evenly.
    ASSERT_EQ(Bits(value), Bits(static_cast<double>(r) / 1024))
        << "mod(" << a << ", " << b << ") = " << value;
  }
}

// cot, sec and csc are quotients of the extended sine and cosine rounded once, so that they
// agree with 1/tan, 1/cos and 1/sin where those are written out in a classic program only up
// to that program's own roundings: checked against the quotients themselves over many points.
TEST(OperationsTest, CotSecAndCscAreExtendedQuotientsRoundedOnce) {
  // The interval spans a little over six periods, so the sine and cosine take both signs many
  // times.
  std::mt19937_64 rng(1729);
  std::uniform_real_distribution<double> angles(-20.0, 20.0);
  for (int i = 0; i < 20000; ++i) {
    const double x = angles(rng);
    // The double x widens to long double exactly, so the reference starts from the same argument
    // as the operation.
    const long double s = sinl(x), c = cosl(x);
    double cot, sec, csc;
    // ASSERT ends the test at the first bad point, which keeps 20000 rounds from flooding the
    // output. It also relies on no drawn angle landing on a pole, where the status would not be
    // Ok.
    ASSERT_EQ(RunUnary(graph2d::kCodeCot, x, cot), TStatus::Ok) << x;
    ASSERT_EQ(RunUnary(graph2d::kCodeSec, x, sec), TStatus::Ok) << x;
    ASSERT_EQ(RunUnary(graph2d::kCodeCsc, x, csc), TStatus::Ok) << x;
    ASSERT_EQ(Bits(cot), Bits(Once(c / s))) << "cot " << x;
    ASSERT_EQ(Bits(sec), Bits(Once(1.0L / c))) << "sec " << x;
    ASSERT_EQ(Bits(csc), Bits(Once(1.0L / s))) << "csc " << x;
  }
}

// Every extended operation over the edges of the doubles, alone and in pairs: where it
// succeeds, its value is finite; where it does not, the status says "undefined here" (never
// the bad expression that an item without an operation would give).
TEST(OperationsTest, NoSuccessGivesANanOrAnInfinity) {
  // Neighbours on both sides of a limit are listed on purpose: 710 and 711 for the overflow of
  // sinh and cosh, the double below 1 and 1 itself for atanh and acosh. The two-operand loop takes
  // every ordered pair, 29 * 29 = 841 for each tag.
  const double edges[] = {0.0,         -0.0,   kTiny,     -kTiny,     1e-300, -1e-300,
                          1e-15,       -1e-15, kBelowOne, -kBelowOne, 1.0,    -1.0,
                          1.5,         -2.5,   kHalfPi,   -kHalfPi,   kPi,    -kPi,
                          710.0,       -710.0, 711.0,     -711.0,     12.0,   kTrigLimit,
                          -kTrigLimit, 1e300,  -1e300,    kMax,       -kMax};
  // Only finiteness is asked here, not the right number; the tests above compare values. A
  // BadExpression would mean that a tag counted as extended by the predicates has no operation in
  // the dispatch.
  const auto check = [](TStatus s, double value, const std::string& what) {
    EXPECT_NE(s, TStatus::BadExpression) << what;
    if (s == TStatus::Ok) {
      EXPECT_TRUE(std::isfinite(value)) << what << " = " << value;
    }
  };
  // Covers every value of a byte, so a new tag is scanned as soon as the predicates accept it. The
  // counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int tag = 0; tag < 256; ++tag) {
    if (graph2d::IsExtendedUnaryCode(tag))
      for (const double x : edges) {
        double value = 0.0;
        const TStatus s = RunUnary(tag, x, value);
        // std::to_string writes six decimals, so 1e-300 and the least double both show as 0.000000
        // in a failure message.
        check(s, value, "unary " + std::to_string(tag) + " of " + std::to_string(x));
      }
    if (graph2d::IsExtendedBinaryCode(tag))
      for (const double a : edges)
        for (const double b : edges) {
          // Set beforehand only as a harmless start; RunBinary overwrites it.
          double value = 0.0;
          const TStatus s = RunBinary(tag, a, b, value);
          check(s, value,
                "binary " + std::to_string(tag) + " of " + std::to_string(a) + ", " +
                    std::to_string(b));
        }
  }
}

// Tags between the two ranges, and two-operand tags taken as one-operand items, are no
// operations: a program holding one is a bad expression, as an unknown classic tag is.
TEST(OperationsTest, TagsWithoutAnOperationAreABadExpression) {
  // The bounds lean on the numbering of the codes: the loop starts right after kCodeSign and
  // includes kCodeLogBase. A one-operand code added after kCodeSign would fall into this range and
  // fail the test, so the start has to move with it.
  for (int tag = graph2d::kCodeSign + 1; tag <= graph2d::kCodeLogBase; ++tag) {
    double value;
    // The operand 1.0 plays no part in the outcome: the tag alone must lead to BadExpression.
    EXPECT_EQ(RunUnary(tag, 1.0, value), TStatus::BadExpression) << tag;
  }
}

}  // namespace
