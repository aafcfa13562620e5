// Pixels that hold a pole, where the curve comes closer to it than the pixel's grid of boxes
// reaches: proven along a line through the pixel, each witness checked apart from the interval
// code (its points inside the pixel's half-open square, F of opposite signs at them or 0, and no
// pole between them), and the undecided pixels beside the poles of a table of spikes at 500 px.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CompiledEquation.h"
#include "CurveAndRelation.h"
#include "FaithfulPicture.h"
#include "RealEquation.h"
#include "Relation.h"
#include "RelationPicture.h"

namespace faithful {
namespace {

TEST(LineWitness, ProvesTheCurveBesideAPoleAndEachWitnessHolds) {
  struct TCase {
    const char* equation;
    const char* relation;
    TWindow window;
    int most_undecided_percent_of_curve;  // over the whole picture
  };
  const TCase cases[] = {
      {"y-x*(x-3)/(x-3.001)", "y = x (x-3) / (x-3.001)", {-10, 10, -10, 10, 500, 500}, 45},
      {"(x*(x-3)/(x-3.001))^2+(y*(y-3)/(y-3.001))^2-81",
       "(x (x-3) / (x-3.001))^2 + (y (y-3) / (y-3.001))^2 = 81",
       {-10, 10, -10, 10, 500, 500},
       30},
      {"y-1/(x-0.3)", "y = 1/(x-0.3)", {-2, 2, -2, 2, 500, 500}, 1},
      {"y*(x-1)-1", "y (x-1) = 1", {-2, 2, -2, 2, 500, 500}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation);
    const graph2d::TPostfixProgram program = testing_support::CompiledEquation(c.equation);
    testing_support::ExpectCurveAndRelationAgree(
        c.equation, c.relation, c.window, c.most_undecided_percent_of_curve,
        [&](const TFaithfulPicture& curve, int col, int row) {
          const TWitness& t = curve.WitnessOf(col, row);
          // Within the half-open square, short of its open sides; a zero at the lower left
          // corner is exact, in rationals, and the witness only near it.
          const TInnerBounds inner = curve.InnerBoundsOf(col, row);
          for (const auto& [x, y] : {std::pair{t.x1, t.y1}, std::pair{t.x2, t.y2}}) {
            EXPECT_TRUE(t.at_corner || (inner.x_low <= x && x <= inner.x_high && inner.y_low <= y &&
                                        y <= inner.y_high))
                << col << ", " << row;
          }
          if (t.at_corner) return;
          const auto a = testing_support::RealF(program, t.x1, t.y1);
          const auto b = testing_support::RealF(program, t.x2, t.y2);
          ASSERT_TRUE(a && b) << col << ", " << row;
          if (t.x1 == t.x2 && t.y1 == t.y2) {
            EXPECT_EQ(*a, 0) << col << ", " << row;
          } else {
            const std::pair<double, double> one{t.x1, t.y1}, two{t.x2, t.y2};
            EXPECT_TRUE(*a > 0 ? testing_support::ZeroBetween(program, one, two)
                               : testing_support::ZeroBetween(program, two, one))
                << col << ", " << row << ": " << double(*a) << " and " << double(*b);
          }
        });
  }
}

// An equality that an `or` joins proves the relation by its zero alone, beside its pole too.
TEST(LineWitness, ProvesAnEqualityThatAnOrJoins) {
  struct TCase {
    const char* relation;
    int most_undecided_percent_of_curve;
  };
  const TCase cases[] = {
      {"y = x (x-3) / (x-3.001) or x^2 + y^2 = 4", 40},
      {"x^2 + y^2 = 4 or y = x (x-3) / (x-3.001) or y > 20", 40},
  };
  const TWindow w{-10, 10, -10, 10, 500, 500};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.relation);
    TRelationPicture picture(*relation::ParseRelation(c.relation).relation, w);
    {
      TPoolRunner runner(2);
      DecideAll(picture, runner);
    }
    int curve = 0, undecided = 0;
    for (int col = 0; col < w.width; ++col)
      for (int row = 0; row < w.height; ++row) {
        curve += picture.Kind(col, row) == TRelationKind::Curve;
        undecided += picture.Kind(col, row) == TRelationKind::Undecided;
      }
    EXPECT_LE(undecided * 100, c.most_undecided_percent_of_curve * curve)
        << undecided << " undecided, " << curve << " curve";
  }
}

}  // namespace
}  // namespace faithful
