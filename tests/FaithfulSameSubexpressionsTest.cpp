// One subexpression met twice in an operation (a - |a|, |a| - a, a + |a|, a - a, a * a,
// sin(a) / a): which pairs are joined and which, equal only in value or in text, are not; the
// joined values exactly where the pair's intervals lose the dependency; every joined value
// enclosing the real one at sampled points of random boxes; and the pictures it decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CompiledEquation.h"
#include "CurveAndRelation.h"
#include "FaithfulPicture.h"
#include "IntervalEvaluator.h"
#include "RealEquation.h"
#include "Relation.h"
#include "RelationPicture.h"
#include "SameSubexpressions.h"

namespace faithful {
namespace {

TProgram Joined(const char* text) {
  return WithSameSubexpressionsJoined(testing_support::CompiledEquation(text));
}

int Count(TProgramView program, std::uint8_t tag) {
  return int(std::count_if(program.begin(), program.end(),
                           [tag](const graph2d::TPostfixItem& item) { return item.Tag == tag; }));
}

TEST(SameSubexpressions, JoinsOnlyTheSameSubexpression) {
  struct TCase {
    const char* text;
    std::uint8_t tag;  // the joined operation; 0: the program is left as it is
  };
  const TCase cases[] = {
      {"81-x^2-y^2-abs(81-x^2-y^2)", kTagMinusAbs},
      {"abs(x*y-1)-(x*y-1)", kTagAbsMinus},
      {"x+abs(x)", kTagPlusAbs},
      {"abs(sin(y))+sin(y)", kTagPlusAbs},
      {"(x-y)-(x-y)", kTagZeroOf},
      {"sin(x+1)/(x+1)", kTagSinOver},
      {"(x+y)*(x+y)-1", graph2d::kCodeSqr},
      // Equal in value but not the same subexpression: nothing is assumed.
      {"x+y-abs(y+x)", 0},
      {"(0.1+0.2)-0.3", 0},
      {"x-abs(x+0)", 0},
      {"sin(x)/y", 0},
      {"sin(x)/(2*x)", 0},
      {"cos(x)/x", 0},
      {"x-y", 0},
      {"abs(x)-abs(x+1)", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const graph2d::TPostfixProgram original = testing_support::CompiledEquation(c.text);
    const TProgram joined = WithSameSubexpressionsJoined(original);
    EXPECT_TRUE(WellFormed(joined));
    if (c.tag == 0) {
      EXPECT_EQ(joined.size(), ItemsOf(original).size());
      for (std::uint8_t tag = kTagZeroOf; IsJoinedTag(tag); ++tag) EXPECT_EQ(Count(joined, tag), 0);
      EXPECT_EQ(Count(joined, graph2d::kCodeSqr), Count(ItemsOf(original), graph2d::kCodeSqr));
    } else {
      EXPECT_LT(joined.size(), ItemsOf(original).size());
      EXPECT_EQ(Count(joined, c.tag) - Count(ItemsOf(original), c.tag), 1);
    }
  }
}

TEST(SameSubexpressions, ExactWhereTheCopiesLoseTheirDependency) {
  struct TCase {
    const char* text;
    TBox box;
    double lower, upper;
    TDecoration decoration;
  };
  const TCase cases[] = {
      // Inside the disc a >= 0: a - |a| is a - a, exactly 0; outside it is 2a.
      {"81-x^2-y^2-abs(81-x^2-y^2)",
       {TInterval(1, 2), TInterval(1, 2)},
       0,
       0,
       TDecoration::Continuous},
      {"81-x^2-y^2-abs(81-x^2-y^2)",
       {TInterval(10, 11), TInterval(0, 0)},
       -80,
       -38,
       TDecoration::Continuous},
      // Across the circle: between 2a and 0.
      {"81-x^2-y^2-abs(81-x^2-y^2)",
       {TInterval(8, 10), TInterval(0, 0)},
       -38,
       0,
       TDecoration::Continuous},
      {"abs(x-3)-(x-3)", {TInterval(4, 5), TInterval(0, 0)}, 0, 0, TDecoration::Continuous},
      {"abs(x-3)-(x-3)", {TInterval(1, 2), TInterval(0, 0)}, 2, 4, TDecoration::Continuous},
      {"x+abs(x)", {TInterval(-2, -1), TInterval(0, 0)}, 0, 0, TDecoration::Continuous},
      {"x+abs(x)", {TInterval(-1, 2), TInterval(0, 0)}, 0, 4, TDecoration::Continuous},
      {"(x*y)-(x*y)", {TInterval(-3, 7), TInterval(-1, 5)}, 0, 0, TDecoration::Continuous},
      // Where the subexpression is undefined, so is the difference.
      {"sqrt(x)-sqrt(x)", {TInterval(-2, -1), TInterval(0, 0)}, 0, 0, TDecoration::Nowhere},
      {"(x-1)*(x-1)", {TInterval(0, 3), TInterval(0, 0)}, 0, 4, TDecoration::Continuous},
  };
  TUpwardRounding upward;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TValue v = EvaluateBox(Joined(c.text), c.box);
    EXPECT_EQ(v.decoration, c.decoration);
    if (c.decoration == TDecoration::Nowhere) continue;
    EXPECT_EQ(v.range.lower(), c.lower);
    EXPECT_EQ(v.range.upper(), c.upper);
  }
}

// sin(a) / a is cos of some point between 0 and a: bounded near a = 0, where the pair's
// quotient is unbounded, and still undefined at 0 itself.
TEST(SameSubexpressions, SinOverItsArgumentIsBoundedThroughZero) {
  struct TCase {
    TInterval x;
    double at_least;
    TDecoration decoration;
  };
  const TCase cases[] = {
      {TInterval(-0.5, 0.5), std::cos(0.5), TDecoration::Trivial},
      {TInterval(0.0, 0.01), std::cos(0.01), TDecoration::Trivial},
      {TInterval(0.25, 0.5), std::cos(0.5), TDecoration::Continuous},
      {TInterval(-1e-300, 1e-300), 1.0 - 1e-15, TDecoration::Trivial},
  };
  TUpwardRounding upward;
  const TProgram program = Joined("sin(x)/x");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.x.upper());
    const TValue v = EvaluateBox(program, {c.x, TInterval(0.0)});
    EXPECT_EQ(v.decoration, c.decoration);
    EXPECT_GE(v.range.lower(), c.at_least - 1e-12);
    EXPECT_LE(v.range.upper(), 1.0);
  }
  const TValue at_zero = EvaluateBox(program, {TInterval(0.0), TInterval(0.0)});
  EXPECT_EQ(at_zero.decoration, TDecoration::Nowhere);
}

// The joined program's value over a box encloses the original program's real value at every
// sampled point of the box where it is defined, and is nowhere defined only where no sample is.
TEST(SameSubexpressions, JoinedValuesEncloseTheRealOnes) {
  const char* texts[] = {
      "81-x^2-y^2-abs(81-x^2-y^2)",
      "abs(x*y-1)-(x*y-1)+y",
      "x+abs(x)-y",
      "abs(sin(x*y))+sin(x*y)-0.5",
      "(x-y)-(x-y)+x*y",
      "y-sin(x)/x",
      "y-sin(x*y-1)/(x*y-1)",
      "(sin(x)/x)*(sin(x)/x)-y",
      "sqrt(x-y)-sqrt(x-y)+y",
      "ln(x)-abs(ln(x))-y",
      "abs(abs(x)-x-y)-(abs(x)-x-y)",
      "1/(x-y)-abs(1/(x-y))",
  };
  std::mt19937 random(30);
  std::uniform_real_distribution<double> centre(-4.0, 4.0);
  std::uniform_real_distribution<double> width_exponent(-12.0, 1.0);
  constexpr int kBoxes = 400, kSamples = 5;
  TUpwardRounding upward;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const graph2d::TPostfixProgram original = testing_support::CompiledEquation(text);
    const TProgram joined = WithSameSubexpressionsJoined(original);
    for (int b = 0; b < kBoxes; ++b) {
      const double cx = centre(random), cy = centre(random);
      const double wx = std::pow(10.0, width_exponent(random)),
                   wy = std::pow(10.0, width_exponent(random));
      const TBox box{TInterval(cx, cx + wx), TInterval(cy, cy + wy)};
      const TValue v = EvaluateBox(joined, box);
      if (v.decoration == TDecoration::Fault) continue;
      for (int i = 0; i <= kSamples; ++i)
        for (int j = 0; j <= kSamples; ++j) {
          const double x = std::min(cx + wx * i / kSamples, box.x.upper());
          const double y = std::min(cy + wy * j / kSamples, box.y.upper());
          std::optional<long double> real;
          {
            TNearestRounding nearest;
            real = testing_support::TrustedF(original, x, y);
          }
          if (!real) continue;
          ASSERT_NE(v.decoration, TDecoration::Nowhere) << x << ", " << y;
          const long double slack = 1e-12L * (1.0L + std::fabs(*real));
          EXPECT_GE(*real + slack, v.range.lower()) << x << ", " << y;
          EXPECT_LE(*real - slack, v.range.upper()) << x << ", " << y;
        }
    }
  }
}

// The pictures the pairs' intervals left undecided: a solid disc whose F is 0 all over it, and
// the column of sin(x)/x's removable singularity, at 500 px, as a curve and as a relation.
TEST(SameSubexpressions, DecidesTheDiscAndTheColumnOfTheSingularity) {
  struct TCase {
    const char* equation;
    const char* relation;
    int most_undecided_percent_of_curve;
  };
  const TCase cases[] = {
      {"81-x^2-y^2-abs(81-x^2-y^2)", "81 - x^2 - y^2 = |81 - x^2 - y^2|", 0},
      {"y-sin(x)/x", "y = sin(x) / x", 5},
  };
  const TWindow w{-10, 10, -10, 10, 500, 500};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation);
    testing_support::ExpectCurveAndRelationAgree(c.equation, c.relation, w,
                                                 c.most_undecided_percent_of_curve);
  }
  // Every pixel of the disc holds points of it, inside or across its circle.
  TFaithfulPicture disc(testing_support::CompiledEquation("81-x^2-y^2-abs(81-x^2-y^2)"), w);
  {
    TPoolRunner runner(2);
    DecideAll(disc, runner);
  }
  for (int col = 0; col < w.width; ++col)
    for (int row = 0; row < w.height; ++row) {
      const TBox box = disc.BoxOf(col, col + 1, row, row + 1);
      const double nx = std::clamp(0.0, box.x.lower(), box.x.upper());
      const double ny = std::clamp(0.0, box.y.lower(), box.y.upper());
      const double nearest = nx * nx + ny * ny;
      constexpr double kOnTheCircle = 1e-9;  // a pixel that only touches it may be either
      if (nearest < 81.0 - kOnTheCircle) {
        EXPECT_EQ(disc.Kind(col, row), TPixelKind::Curve) << col << ", " << row;
      } else if (nearest > 81.0 + kOnTheCircle) {
        EXPECT_EQ(disc.Kind(col, row), TPixelKind::Empty) << col << ", " << row;
      }
    }
}

}  // namespace
}  // namespace faithful
