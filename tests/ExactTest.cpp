// Exact rationals (Exact.h) and the rational programs over them (ExactProgram.h): doubles taken
// exactly, sums, products and comparisons against 128-bit integer reckoning and beyond it,
// and the programs that count as rational, the relation language's piecewise ones among them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CompiledEquation.h"
#include "ExactProgram.h"
#include "IntervalSet.h"
#include "Relation.h"

namespace faithful {
namespace {

TEST(Exact, DoublesAreTakenExactly) {
  // 0.1 is 3602879701896397 / 2^55; 0.1 + 0.2 as rationals is not 0.3 as a double.
  const TRational tenth = TRational::Of(0.1), fifth = TRational::Of(0.2);
  EXPECT_EQ(Compare(tenth * TRational(std::int64_t(1) << 55), TRational(3602879701896397)), 0);
  EXPECT_NE(Compare(tenth + fifth, TRational::Of(0.3)), 0);
  EXPECT_EQ(Compare(tenth + tenth, fifth), 0);
  for (double v : {0.0, -0.0, 1.0, -2.5, 1e-300, 5e-324, 1.7976931348623157e308, -3.0e15})
    EXPECT_EQ(TRational::Of(v).Approximate(), v) << v;
  EXPECT_EQ((TRational(1) * TRational(3).Inverse()).Approximate(), 1.0 / 3.0);
}

TEST(Exact, ArithmeticAgreesWithWideIntegers) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> small(-(std::int64_t(1) << 40), std::int64_t(1)
                                                                                  << 40);
  for (int k = 0; k < 2000; ++k) {
    const std::int64_t a = small(rng), b = small(rng), c = small(rng), d = small(rng);
    const __int128 sum = __int128(a) + b, product = __int128(c) * d;
    // a + b and c d compared as rationals and as wide integers; products beyond 64 bits.
    const TRational s = TRational(a) + TRational(b), p = TRational(c) * TRational(d);
    EXPECT_EQ(Compare(s, p), sum < product ? -1 : sum > product ? 1 : 0);
    EXPECT_EQ(Compare(p - TRational(c) * TRational(d), TRational(0)), 0);
    EXPECT_EQ(s.Sign(), sum < 0 ? -1 : sum > 0 ? 1 : 0);
    if (b != 0) {
      // (a / b) b = a, through a quotient that no double holds.
      EXPECT_EQ(Compare(TRational(a) * TRational(b).Inverse() * TRational(b), TRational(a)), 0);
    }
  }
  // Numbers far past 128 bits: (2^200 + 1)^2 - 2^400 - 2^201 = 1.
  TRational big(1);
  for (int i = 0; i < 200; ++i) big = big * TRational(2);
  const TRational odd = big + TRational(1);
  EXPECT_EQ(Compare(odd * odd - big * big - TRational(2) * big, TRational(1)), 0);
}

TEST(Exact, RationalProgramsAndTheirValues) {
  struct TCase {
    const char* text;
    bool rational;
    double x, y, value;  // F at (x, y), exactly a double here
  };
  const TCase cases[] = {
      {"y-x", true, 0.1, 0.1, 0.0},     {"x*x-y^2", true, 3, 2, 5},
      {"(x+y)^(0-2)", false, 0, 0, 0},  // the exponent is computed
      {"1/(x-y)", true, 0.5, 0.25, 4},  {"abs(x)-sqr(y)", true, -3, 2, -1},
      {"x^3-y", true, -0.5, 0, -0.125}, {"x^64-1", true, 1, 0, 0},
      {"x^65", false, 0, 0, 0},         {"sqrt(x)-y", false, 0, 0, 0},
      {"x^0.5", false, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const graph2d::TPostfixProgram program = testing_support::CompiledEquation(c.text);
    ASSERT_EQ(IsRational(program), c.rational);
    if (!c.rational) continue;
    const TRational x = TRational::Of(c.x), y = TRational::Of(c.y);
    TWork work = 1 << 20;
    const TExactResult r = EvaluateExact(program, {x, x}, {y, y}, work);
    ASSERT_TRUE(r.value);
    EXPECT_EQ(Compare(r.value->lo, TRational::Of(c.value)), 0);
    EXPECT_EQ(Compare(r.value->hi, TRational::Of(c.value)), 0);
  }
  // The relation language's functions that are rational on each piece between their jumps.
  const TCase pieces[] = {
      {"mod(x; 1.5) - y", true, 2, 0.5, 0},         {"mod(x; y)", true, -1, 0.75, 0.5},
      {"floor(x) - ceil(y)", true, -2.5, -0.5, -3}, {"min(x; y) + max(x; y)", true, 3, -1, 2},
      {"sign(x) - sign(y)", true, -0.25, 4, -2},    {"atan2(y; x)", false, 0, 0, 0},
  };
  for (const TCase& c : pieces) {
    SCOPED_TRACE(c.text);
    const relation::TParsed parsed = relation::ParseRelation(c.text);
    ASSERT_TRUE(parsed.relation);
    const auto& program = parsed.relation->atoms[0].program;
    ASSERT_EQ(IsRational(program), c.rational);
    if (!c.rational) continue;
    const TRational x = TRational::Of(c.x), y = TRational::Of(c.y);
    TWork work = 1 << 20;
    const TExactResult r = EvaluateExact(program, {x, x}, {y, y}, work);
    ASSERT_TRUE(r.value);
    EXPECT_EQ(Compare(r.value->lo, TRational::Of(c.value)), 0);
  }
  // mod over an interval where it jumps has no value.
  const relation::TParsed mod = relation::ParseRelation("mod(x; 1)");
  TWork work = 1 << 20;
  EXPECT_FALSE(EvaluateExact(mod.relation->atoms[0].program,
                             {TRational::Of(0.5), TRational::Of(1.5)}, {TRational(0), TRational(0)},
                             work)
                   .value);
  // A divisor that may be 0, and too little work: no value.
  const graph2d::TPostfixProgram quotient = testing_support::CompiledEquation("1/(x-y)");
  work = 1 << 20;
  const TRational half = TRational::Of(0.5);
  EXPECT_FALSE(EvaluateExact(quotient, {half, half}, {TRational(0), TRational(1)}, work).value);
  work = 10;
  EXPECT_TRUE(EvaluateExact(quotient, {half, half}, {half, half}, work).unpaid);
}

// The evaluator joins pairs of one subexpression (SameSubexpressions.h): x - x is one item, 0
// wherever x is, and the exact values and the gradient read it so, not as any other item.
TEST(Exact, JoinedPairsAreTheirExactForms) {
  const TUpwardRounding upward;
  const struct {
    const char* text;
    double x, y, value;
  } cases[] = {
      {"y+(x-x)", -1.5, 0.25, 0.25},
      {"y+(x-abs(x))", -1.5, 0.25, -2.75},
      {"y+(abs(x)-x)", -1.5, 0.25, 3.25},
      {"y+(x+abs(x))", 1.5, 0.25, 3.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TSetEvaluator evaluator(testing_support::CompiledEquation(c.text));
    ASSERT_TRUE(IsRational(evaluator.Program()));
    const TRational x = TRational::Of(c.x), y = TRational::Of(c.y);
    TWork work = 1 << 20;
    const TExactResult r = EvaluateExact(evaluator.Program(), {x, x}, {y, y}, work);
    ASSERT_TRUE(r.value);
    EXPECT_EQ(Compare(r.value->lo, TRational::Of(c.value)), 0);
  }
  // d/dx of y + (x - x) is 0 all over, however x's sign.
  const TSetEvaluator zero(testing_support::CompiledEquation("y+(x-x)"));
  const auto g = GradientOver(zero.Program(), {TInterval(-2.0, -1.0), TInterval(0.0, 1.0)});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->dx.lower(), 0.0);
  EXPECT_EQ(g->dx.upper(), 0.0);
}

}  // namespace
}  // namespace faithful
