// Poles and jumps in the faithful drawing: the columns beside them proven empty where the
// curve is not, pieces of one subexpression meeting again without false proofs, 0^0, exp
// below the smallest double; and equations no finer box can decide, left undecided soundly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "Graph2d_256_2005.h"
#include "RealEquation.h"

namespace faithful {
namespace {

constexpr double kPi = std::numbers::pi;

graph2d::TPostfixProgram Compile(std::string_view text) {
  return testing_support::CompiledEquation(text);
}

void DrawInto(TFaithfulPicture& picture) {
  TPoolRunner runner(2);
  DecideAll(picture, runner);
}

// Whether F is 0 at a point of a grid over the box, or changes sign between two of them
// through a zero (not a pole), in long double apart from the interval code: only a sampled
// check, but it finds what a false proof of emptiness would have hidden.
bool SampledZeroIn(const graph2d::TPostfixProgram& program, const TBox& box) {
  constexpr int kSamples = 6;
  std::vector<std::pair<double, double>> positive, negative;
  for (int i = 0; i <= kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) {
      const double x = box.x.lower() + (box.x.upper() - box.x.lower()) * i / kSamples;
      const double y = box.y.lower() + (box.y.upper() - box.y.lower()) * j / kSamples;
      const auto v = testing_support::TrustedF(program, x, y);
      if (!v) continue;
      if (*v == 0) return true;
      (*v > 0 ? positive : negative).push_back({x, y});
    }
  for (const auto& plus : positive)
    for (const auto& minus : negative)
      if (testing_support::ZeroBetween(program, plus, minus)) return true;
  return false;
}

// At 500 px each of these leaves fewer undecided pixels than 1 % of those proven to hold the
// curve, and a column
// that holds a pole (or the jump of x/abs(x)) is proven empty except where the curve itself
// passes through it.
TEST(FaithfulSets, PolesAndJumpsAreProvenEmpty) {
  struct TCase {
    const char* equation;
    TWindow window;
    std::vector<double> pole_columns;                   // world x of columns holding a pole
    std::function<bool(double y, double pixel)> curve;  // whether the curve crosses row y there
  };
  const auto nowhere = [](double, double) { return false; };
  const TCase cases[] = {
      {"y-tan(x)",
       {-5, 5, -5, 5, 500, 500},
       {-3 * kPi / 2, -kPi / 2, kPi / 2, 3 * kPi / 2},
       nowhere},
      {"y-1/(x-0.3)", {-2, 2, -2, 2, 500, 500}, {0.3}, nowhere},
      // Over the default view: over -5..5 the line x-y=1 runs through the pixels' corners, and
      // the pixels that only touch it at a corner are honestly undecided there.
      {"1/(x-y)-1", {-2, 1.5, -2, 1.5, 500, 500}, {}, nowhere},
      {"tan(x*y)-1", {-5, 5, -5, 5, 500, 500}, {}, nowhere},
      {"y-x/abs(x)",
       {-2, 1.5, -2, 1.5, 500, 500},
       {0.0},
       [](double y, double pixel) { return std::fabs(std::fabs(y) - 1) <= pixel; }},
      {"y-abs(x)/x",
       {-2, 2, -2, 2, 500, 500},
       {0.0},
       [](double y, double pixel) { return std::fabs(std::fabs(y) - 1) <= pixel; }},
      {"y-x^(0-3)", {-2, 2, -2, 2, 500, 500}, {0.0}, nowhere},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.equation);
    const TWindow& w = test.window;
    TFaithfulPicture p(Compile(test.equation), w);
    DrawInto(p);
    int undecided = 0, curve = 0;
    for (int c = 0; c < w.width; ++c)
      for (int r = 0; r < w.height; ++r) {
        undecided += p.Kind(c, r) == TPixelKind::Undecided;
        curve += p.Kind(c, r) == TPixelKind::Curve;
      }
    EXPECT_LE(undecided * 100, curve) << undecided << " undecided, " << curve << " curve";
    const double pixel = (w.y2 - w.y1) / w.height;
    for (double pole : test.pole_columns) {
      const int c = int(std::lround((pole - w.x1) / (w.x2 - w.x1) * w.width));
      for (int r = 0; r < w.height; ++r) {
        const double y = w.y2 - r * pixel;
        if (!test.curve(y, pixel)) {
          EXPECT_EQ(p.Kind(c, r), TPixelKind::Empty) << "pole column " << c << ", row " << r;
        }
      }
    }
  }
}

// A rule every pixel of a case must keep, given the pixel's box.
using TRule = std::function<bool(TPixelKind, const TBox&)>;
struct TRuleCase {
  const char* equation;
  TWindow window;
  TRule rule;
};

// Each case's rule on every pixel, and the sampled check on every pixel proven empty.
template <std::size_t N>
void CheckRules(const TRuleCase (&cases)[N]) {
  for (const TRuleCase& test : cases) {
    SCOPED_TRACE(test.equation);
    const graph2d::TPostfixProgram program = Compile(test.equation);
    const TWindow& w = test.window;
    TFaithfulPicture p(program, w);
    DrawInto(p);
    for (int c = 0; c < w.width; ++c)
      for (int r = 0; r < w.height; ++r) {
        const TBox box = p.BoxOf(c, c + 1, r, r + 1);
        const TPixelKind kind = p.Kind(c, r);
        EXPECT_TRUE(test.rule(kind, box)) << "pixel " << c << ", " << r << " is " << int(kind);
        if (kind == TPixelKind::Empty) {
          EXPECT_FALSE(SampledZeroIn(program, box)) << "pixel " << c << ", " << r;
        }
      }
  }
}

TEST(FaithfulSets, ExactValuesAndBranchesMeetingAgain) {
  const auto all = [](TPixelKind want) {
    return TRule([want](TPixelKind kind, const TBox&) { return kind == want; });
  };
  const TRule never_empty = [](TPixelKind kind, const TBox&) { return kind != TPixelKind::Empty; };
  const TRule never_curve_off_axis = [](TPixelKind kind, const TBox& box) {
    return kind != TPixelKind::Curve || (box.y.lower() <= 0.0 && 0.0 <= box.y.upper());
  };
  const auto holds = [](const TInterval& range, double v) {
    return range.lower() <= v && v <= range.upper();
  };
  // The window of a fuzz finding: centre (-1/16, -1/16), half width 10^-0.2.
  const double half = std::pow(10.0, 28 / 10.0 - 3), centre = -1.0 / 16;
  const TRuleCase cases[] = {
      // 0^0 is 1, as the evaluator gives it: F is 0 everywhere.
      {"(0*x)^0-1", {-2, 1.5, -2, 1.5, 60, 60}, all(TPixelKind::Curve)},
      // 0^x is defined at the whole x from 0 up: 1 at x = 0, 0 beyond.
      {"0^x-y",
       {-3, 1.5, -0.5, 1.5, 90, 90},
       [&](TPixelKind kind, const TBox& box) {
         if (holds(box.x, -1.0) || holds(box.x, -2.0)) return kind == TPixelKind::Empty;
         if (holds(box.x, 0.0) && !holds(box.y, 1.0)) return kind == TPixelKind::Empty;
         return true;
       }},
      // exp is positive, even where it is below the smallest double.
      {"exp(x)", {-1000, -800, -1, 1, 50, 50}, all(TPixelKind::Empty)},
      {"exp(x)*(y*y+1)", {-1000, -800, -1, 1, 50, 50}, all(TPixelKind::Empty)},
      // Beside a pole of tan the quotient comes as near 0 as one likes (a fuzz finding).
      {"y/tan(x)", {-5, 5, -5, 5, 60, 60}, never_curve_off_axis},
      // So do a power of an unbounded base to a negative exponent and exp of an argument
      // unbounded below, and F changes sign across the points where it is undefined: F is
      // about 2.2 |x/y|^(6x+1) beside y = 0 (where x < -1/6 it tends to 0; a fuzz finding),
      // and sign(x) exp(-1/|x|) beside x = 0.
      {"((x/y)^6+(y-x))^x*2.2*(x/y)",
       {centre - half, centre + half, centre - half, centre + half, 12, 12},
       [&](TPixelKind kind, const TBox& box) {
         return !(holds(box.y, 0.0) && box.x.upper() < -1.0 / 6) || kind != TPixelKind::Empty;
       }},
      {"x/abs(x)*exp(0-1/abs(x))",
       {-1, 1, -1, 1, 60, 60},
       [&](TPixelKind kind, const TBox& box) {
         return !holds(box.x, 0.0) || kind != TPixelKind::Empty;
       }},
      // Two signs of one x agree: 2 or -2, never 0, also in the column of x = 0.
      {"x/abs(x)+abs(x)/x", {-2, 2, -2, 2, 60, 60}, all(TPixelKind::Empty)},
      // F is 0 wherever it is defined, so no pixel may be proven empty, even where pieces of
      // one subexpression meet again across a pole or a jump.
      {"x/abs(x)-abs(x)/x", {-2, 2, -2, 2, 60, 60}, never_empty},
      {"tan(x)-tan(x)", {-5, 5, -5, 5, 60, 60}, never_empty},
      {"tan(x)*tan(x)-sqr(tan(x))", {-5, 5, -5, 5, 60, 60}, never_empty},
      {"1/x-1/x", {-2, 2, -2, 2, 60, 60}, never_empty},
      {"1/(x-y)-1/(x-y)", {-2, 2, -2, 2, 60, 60}, never_empty},
      // F is y wherever defined: the curve is the row of y = 0 alone (the middle row's centre),
      // across the poles too, and no pixel beside it may be proven to hold it. (In a column
      // that holds a pole, the middle row's boxes with a sign change hold the pole too, so it
      // may stay undecided there.)
      {"y-tan(x)+tan(x)",
       {-5, 5, -5, 5, 60, 60},
       [&](TPixelKind kind, const TBox& box) {
         return holds(box.y, 0.0) ? kind != TPixelKind::Empty : kind != TPixelKind::Curve;
       }},
  };
  CheckRules(cases);
}

// Where F is within rounding of 0 all over a pixel, or faults, the subdivision gives up early;
// what it decides still holds.
TEST(FaithfulSubdivision, UndecidedWhereNoFinerBoxCanTell) {
  const TRule never_empty = [](TPixelKind kind, const TBox&) { return kind != TPixelKind::Empty; };
  const TRule never_curve = [](TPixelKind kind, const TBox&) { return kind != TPixelKind::Curve; };
  const TRuleCase cases[] = {
      // 0 wherever defined.
      {"sin(x)^2+cos(x)^2-1", {-2, 2, -2, 2, 100, 100}, never_empty},
      {"x*(1/x)-1", {-2, 1.5, -2, 1.5, 100, 100}, never_empty},
      // 1e-300 everywhere.
      {"x*y-y*x+10^(0-300)", {-2, 1.5, -2, 1.5, 100, 100}, never_curve},
      // exp passes the largest double above x y = 709.78; the curve is x y = 690.78.
      {"exp(x*y)-10^300",
       {20, 40, 20, 40, 100, 100},
       [](TPixelKind kind, const TBox& box) {
         const double low = box.x.lower() * box.y.lower(), high = box.x.upper() * box.y.upper();
         if (low > 709.8) return kind == TPixelKind::Undecided;
         return kind != TPixelKind::Curve || (low <= 690.8 && 690.7 <= high);
       }},
  };
  CheckRules(cases);
}

}  // namespace
}  // namespace faithful
