// The faithful drawing's pictures: what each equation of a table must show, soundness checked
// against F in long double (RealEquation.h) on random equations and windows, and the
// sign-change scan's marks lying beside proven or undecided pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "Graph2d_256_2005.h"
#include "RandomEquation.h"
#include "RealEquation.h"
#include "Render.h"

namespace faithful {
namespace {

using testing_support::RealF;
using testing_support::TrustedF;
using testing_support::ZeroBetween;

graph2d::TPostfixProgram Compile(std::string_view text) {
  return testing_support::CompiledEquation(text);
}

TFaithfulPicture Draw(std::string_view text, const TWindow& window) {
  TFaithfulPicture picture(Compile(text), window, /*keep_witnesses=*/true);
  TPoolRunner runner(2);
  DecideAll(picture, runner);
  return picture;
}

constexpr int kSide = 200;

double CentreX(const TWindow& w, int c) {
  return w.x1 + c * (w.x2 - w.x1) / w.width;
}
double CentreY(const TWindow& w, int r) {
  return w.y2 - r * (w.y2 - w.y1) / w.height;
}

// Whether a pixel within one of the point's own is proven (or, unless proven_only, undecided).
bool MarkedNear(const TFaithfulPicture& p, const TWindow& w, double x, double y,
                bool proven_only = false) {
  const int c = int(std::lround((x - w.x1) / (w.x2 - w.x1) * w.width));
  const int r = int(std::lround((w.y2 - y) / (w.y2 - w.y1) * w.height));
  for (int dc = -1; dc <= 1; ++dc)
    for (int dr = -1; dr <= 1; ++dr) {
      const int cc = c + dc, rr = r + dr;
      if (cc >= 0 && cc < w.width && rr >= 0 && rr < w.height &&
          p.Kind(cc, rr) != TPixelKind::Empty &&
          (!proven_only || p.Kind(cc, rr) == TPixelKind::Curve))
        return true;
    }
  return false;
}

struct TShape {
  const char* equation;
  TWindow window;
  // World distance from a point to the curve.
  std::function<double(double, double)> distance;
  // Points of the curve, for t from 0 to 1.
  std::function<std::pair<double, double>(double)> along;
  double widest;    // pixels: nothing farther from the curve may be marked
  bool all_proven;  // every point of the curve has a proven pixel beside it
};

const double kPi = std::numbers::pi;

const TShape kShapes[] = {
    {"(x^2+y^2-1)^2",
     {-2, 2, -2, 2, kSide, kSide},
     [](double x, double y) { return std::fabs(std::hypot(x, y) - 1); },
     [](double t) {
       return std::pair{std::cos(2 * kPi * t), std::sin(2 * kPi * t)};
     },
     2,
     false},
    {"x^2",
     {-2, 2, -2, 2, kSide, kSide},
     [](double x, double) { return std::fabs(x); },
     [](double t) {
       return std::pair{0.0, 4 * t - 2};
     },
     2,
     false},
    {"x*y",
     {-2, 2, -2, 2, kSide, kSide},
     [](double x, double y) { return std::min(std::fabs(x), std::fabs(y)); },
     [](double t) {
       return t < 0.5 ? std::pair{0.0, 8 * t - 2} : std::pair{8 * t - 6, 0.0};
     },
     2,
     false},
    {"abs(x)+abs(y)-1",
     {-2, 2, -2, 2, kSide, kSide},
     [](double x, double y) { return std::fabs(std::fabs(x) + std::fabs(y) - 1) / std::sqrt(2.0); },
     [](double t) {
       // Around the corners (1, 0), (0, 1), (-1, 0), (0, -1), each one included.
       const double corners[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
       const int k = std::min(3, int(4 * t));
       const double f = 4 * t - k;
       return std::pair{corners[k][0] + f * (corners[k + 1][0] - corners[k][0]),
                        corners[k][1] + f * (corners[k + 1][1] - corners[k][1])};
     },
     2,
     true},
    // Negative only between the origin and a circle of radius 0.01, under a pixel wide.
    {"(x^2+y^2)*(x^2+y^2-0.0001)",
     {-2, 2, -2, 2, kSide, kSide},
     [](double x, double y) { return std::max(0.0, std::hypot(x, y) - 0.01); },
     [](double t) {
       return std::pair{0.01 * std::cos(2 * kPi * t), 0.01 * std::sin(2 * kPi * t)};
     },
     2,
     false},
};

TEST(FaithfulShapes, MarkOnlyNearTheCurveAndAllAlongIt) {
  for (const TShape& shape : kShapes) {
    SCOPED_TRACE(shape.equation);
    const TWindow& w = shape.window;
    const TFaithfulPicture p = Draw(shape.equation, w);
    const double pixel = (w.x2 - w.x1) / w.width;
    int curve = 0;
    for (int c = 0; c < w.width; ++c)
      for (int r = 0; r < w.height; ++r) {
        const TPixelKind kind = p.Kind(c, r);
        if (kind == TPixelKind::Empty) continue;
        curve += kind == TPixelKind::Curve;
        ASSERT_LE(shape.distance(CentreX(w, c), CentreY(w, r)), shape.widest * pixel)
            << "marked far from the curve at pixel " << c << ", " << r;
      }
    constexpr int kPoints = 2000;
    for (int i = 0; i <= kPoints; ++i) {
      const auto [x, y] = shape.along(double(i) / kPoints);
      if (x >= w.x2 || y <= w.y1) continue;  // past the last pixel
      ASSERT_TRUE(MarkedNear(p, w, x, y, shape.all_proven)) << "curve missed at " << x << ", " << y;
    }
    if (shape.all_proven || std::string(shape.equation) == "(x^2+y^2)*(x^2+y^2-0.0001)") {
      EXPECT_GT(curve, 0);
    }
  }
}

// The spike's curve passes a 20th of a pixel above the diagonal's pixel corners, so each column
// holds it in two squares, and the square beside them lies a 20th of a pixel from it: every
// pixel is decided, below the grid's smallest boxes, and holds the curve exactly where its
// half-open square does (g increases over the window).
TEST(FaithfulShapes, ACurveNearPixelCornersIsDecidedBelowTheGrid) {
  const TWindow w{6, 8, 6, 8, 50, 50};
  const TFaithfulPicture p = Draw("y-x*(x-3)/(x-3.001)", w);
  const auto g = [](double x) { return x * (x - 3) / (x - 3.001); };
  for (int c = 0; c < w.width; ++c)
    for (int r = 0; r < w.height; ++r) {
      const TBox box = p.BoxOf(c, c + 1, r, r + 1);
      const bool holds = g(box.x.lower()) < box.y.upper() && box.y.lower() < g(box.x.upper());
      EXPECT_EQ(p.Kind(c, r), holds ? TPixelKind::Curve : TPixelKind::Empty)
          << "pixel " << c << ", " << r;
    }
}

// Beside a pole F jumps from one sign to the other without a zero: no proof there.
TEST(FaithfulShapes, PolesAreNoCurve) {
  struct TCase {
    const char* equation;
    TWindow window;
    std::vector<double> poles;
  };
  const TCase cases[] = {
      {"y-tan(x)", {-5, 5, -5, 5, 500, 500}, {-3 * kPi / 2, -kPi / 2, kPi / 2, 3 * kPi / 2}},
      {"y-1/(x-0.3)", {-2, 2, -2, 2, 500, 500}, {0.3}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.equation);
    const TWindow& w = test.window;
    const TFaithfulPicture p = Draw(test.equation, w);
    for (double pole : test.poles) {
      const int c = int(std::lround((pole - w.x1) / (w.x2 - w.x1) * w.width));
      for (int r = 0; r < w.height; ++r)
        EXPECT_NE(p.Kind(c, r), TPixelKind::Curve) << "pole column " << c << ", row " << r;
    }
  }
}

TEST(FaithfulShapes, NothingWhereTheRootIsUndefined) {
  const TWindow w{-2, 2, -2, 2, kSide, kSide};
  const TFaithfulPicture p = Draw("sqrt(x)-y", w);
  int curve = 0;
  for (int c = 0; c < w.width; ++c)
    for (int r = 0; r < w.height; ++r) {
      if (p.BoxOf(c, c + 1, r, r + 1).x.upper() < 0.0) {
        EXPECT_EQ(p.Kind(c, r), TPixelKind::Empty) << c << ", " << r;
      }
      curve += p.Kind(c, r) == TPixelKind::Curve;
    }
  EXPECT_GT(curve, kSide / 2);
}

// y = sin(1/x) oscillates ever faster towards 0: every column holds it, however thin.
TEST(FaithfulShapes, FastOscillationAppearsWhereItIs) {
  const TWindow w{-1, 1, -1.5, 1.5, kSide, kSide};
  const TFaithfulPicture p = Draw("y-sin(1/x)", w);
  for (int c = 0; c < w.width; ++c) {
    const double x = CentreX(w, c);
    if (x == 0.0) continue;
    EXPECT_TRUE(MarkedNear(p, w, x, std::sin(1 / x))) << "column " << c;
  }
}

// Long double values this close to 0 may have either sign through rounding alone.
constexpr long double kSignTolerance = 1e-9L;

// Every operation near its extremes, poles and domain edges, beside random equations.
const char* const kTrickyEquations[] = {
    "sin(x)-0.999*y", "cos(x*y)-0.99", "tan(x)-y", "x^y-y^x", "y-sin(1/x)", "sqrt(x)-y", "ln(x)+y",
    "exp(x)-y", "arcsin(x)-y", "arccos(y)-x", "fa(x)-y", "1/(x-y)-1", "x^0.5-y", "(x+y)^(-2)-1",
    "x^3-y^2", "sin(10*x)+cos(10*y)", "arctan(x*y)-0.5", "abs(x)-sqr(y)", "tan(x*y)-2", "y^x-0.5",
    "sin(x)-0.9999", "cos(y)+0.9999",
    // A whole factorial as an exponent: found by the faithful fuzzer, where the reference
    // took 8! for 40319.99..., an exponent not whole, under which 0 has no power.
    "0^fa(8)-x"};

// The long-double reference that the soundness checks rest on, where it was found wrong by
// the faithful fuzzer: a whole factorial as an exponent, and a pole that reaches no further
// than |y| = 1e-35 (F is about y beyond), which a short bisection took for a zero.
TEST(FaithfulSoundness, TheReferenceTellsZerosFromPoles) {
  struct TCase {
    const char* text;
    std::pair<double, double> plus, minus;
    bool zero;
  };
  const TCase cases[] = {
      {"((x+1)*x^22*(x/y)+y)^1", {0.005, 0.0003}, {0.005, -0.0008}, false},
      {"((x+1)*x^22*(x/y)+y)^1", {-0.005, 0.0003}, {-0.005, 1e-28}, true},  // 0 near 3e-27
      {"y-0.5", {0, 0.7}, {0, 0.1}, true},
      {"1/(y-0.5)", {0, 0.7}, {0, 0.1}, false},
      {"0^fa(8)-x+y", {0, 0.5}, {0, -0.5}, true},
  };
  for (const TCase& c : cases) {
    const graph2d::TPostfixProgram program = Compile(c.text);
    EXPECT_EQ(ZeroBetween(program, c.plus, c.minus), c.zero) << c.text;
  }
}

TEST(FaithfulSoundness, EmptyPixelsHoldNoSignChangeAndWitnessesHold) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<double> centre(-5, 5), scale(-3, 1.5);
  constexpr int kRandomEquations = 120, kWindowsEach = 3, kPixels = 32, kSamples = 3;
  std::vector<std::string> equations(std::begin(kTrickyEquations), std::end(kTrickyEquations));
  for (int e = 0; e < kRandomEquations; ++e)
    equations.push_back(testing_support::RandomEquation(rng, 4));
  for (int e = 0; e < int(equations.size()) * kWindowsEach; ++e) {
    const std::string& text = equations[e / kWindowsEach];
    graph2d::TDraw2D plane;
    std::string message;
    graph2d::TPostfixProgram program;
    plane.CompilePostfix(text, message, program);
    if (!message.empty() || !WellFormed(program)) continue;
    // Each equation over the plane from -5 to 5 first, then over random windows.
    const bool first = e % kWindowsEach == 0;
    const double cx = first ? 0 : centre(rng), cy = first ? 0 : centre(rng),
                 half = first ? 5 : std::pow(10.0, scale(rng));
    const TWindow w{cx - half, cx + half, cy - half, cy + half, kPixels, kPixels};
    TFaithfulPicture p(program, w, true);
    TPoolRunner runner(2);
    DecideAll(p, runner);
    SCOPED_TRACE(text + " over x from " + std::to_string(w.x1) + ", y from " +
                 std::to_string(w.y1) + ", half width " + std::to_string(half));
    for (int c = 0; c < w.width; ++c)
      for (int r = 0; r < w.height; ++r) {
        const TBox box = p.BoxOf(c, c + 1, r, r + 1);
        if (p.Kind(c, r) == TPixelKind::Curve) {
          const TWitness& s = p.WitnessOf(c, r);
          for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
            ASSERT_TRUE(box.x.lower() <= x && x <= box.x.upper() && box.y.lower() <= y &&
                        y <= box.y.upper());
          }
          const auto a = RealF(program, s.x1, s.y1), b = RealF(program, s.x2, s.y2);
          ASSERT_TRUE(a && b) << "witness undefined at pixel " << c << ", " << r;
          const bool zero = std::fabs(*a) <= kSignTolerance || std::fabs(*b) <= kSignTolerance;
          ASSERT_TRUE(zero || (*a > 0) != (*b > 0))
              << "witness without a sign change at " << c << ", " << r << ": " << double(*a) << ", "
              << double(*b);
        }
        if (p.Kind(c, r) != TPixelKind::Empty) continue;
        // Samples of the half-open square (OpenSides.h): within its inner bounds.
        const TInnerBounds inner = p.InnerBoundsOf(c, r);
        if (inner.Empty()) continue;
        std::vector<std::pair<double, double>> positive, negative;
        for (int i = 0; i <= kSamples; ++i)
          for (int j = 0; j <= kSamples; ++j) {
            // Rounding may carry the last sample past the bound: it is kept within.
            const double x =
                std::min(inner.x_high, inner.x_low + (inner.x_high - inner.x_low) * i / kSamples);
            const double y =
                std::min(inner.y_high, inner.y_low + (inner.y_high - inner.y_low) * j / kSamples);
            const auto v = TrustedF(program, x, y);
            if (!v) continue;
            ASSERT_NE(*v, 0.0L) << "F is 0 at " << x << ", " << y << " in pixel " << c << ", " << r
                                << " proven empty";
            if (std::fabs(*v) > kSignTolerance) (*v > 0 ? positive : negative).push_back({x, y});
          }
        // Both signs in one pixel: a pole between them, or a zero that was missed.
        if (!positive.empty() && !negative.empty()) {
          ASSERT_FALSE(ZeroBetween(program, positive.front(), negative.front()))
              << "pixel " << c << ", " << r << " proven empty holds a zero";
        }
      }
  }
}

// False proofs found before by an independent check at 60 digits (tests/soundness/), each a
// row: a witness must lie inside the pixel's exact square, a pixel narrower than the doubles
// around it is not proven, an exponent is classified as the evaluator classifies it, and no
// bound rests on a library function measured to be less accurate than assumed.
TEST(FaithfulSoundness, ProofsFoundFalseBeforeAreNotMade) {
  struct TPixel {
    int column, row;
  };
  struct TCase {
    const char* equation;
    TWindow window;
    std::vector<TPixel> not_curve, not_empty;
    int curve_only_in_column = -1;  // where the curve is the whole of its column
    bool no_curve = false;
  };
  const TCase cases[] = {
      // A zero an ulp outside the square, in the box rounded outward, proved it.
      {"y-1/(x-0.3)", {-2, 2, -2, 2, 100, 100}, {{8, 62}}, {}},
      // Pixels a fourteenth of an ulp wide: boxes span many of them.
      {"x-1.0000000000000004", {1, 1.000000000000001, -1, 1, 64, 64}, {}, {}, 26},
      // An ulp per pixel: the curve was drawn 2 to 3 pixels thick.
      {"sin(x)-y", {1e15, 1000000000000008, -1.5, 1.5, 64, 64}, {{43, 11}, {0, 12}}, {}},
      {"sin(x)-y", {-1e-12, 1e-12, -1e-12, 1e-12, 64, 64}, {}, {}},
      {"y-x^2", {2.999999999999, 3.000000000001, 8.999999999994, 9.000000000006, 64, 64}, {}, {}},
      // MinGW's acos near 1: (250, 250) holds the curve on its left edge, (249, 251) none.
      {"arccos(x)-y",
       {0.9999997289076545, 0.9999997289080986, 0.0007363316319410825, 0.0007363316319688381, 500,
        500},
       {{249, 251}},
       {{250, 250}}},
      // Under upward rounding the exponent's nearest integer was -2^31, in range; the
      // evaluator, rounding to nearest, faults.
      {"x^(0-2147483648.7)-0.5", {0.999999999, 1.000000001, -1, 1, 32, 32}, {}, {}, -1, true},
      // The whole-power bound took -2^31 to a library power, which recursed without end.
      {"(-2)^(abs(x)-2147483648)", {-2, 2, -2, 2, 32, 32}, {}, {}, -1, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.equation);
    const TWindow& w = test.window;
    const TFaithfulPicture p = Draw(test.equation, w);
    int curve = 0;
    for (int c = 0; c < w.width; ++c)
      for (int r = 0; r < w.height; ++r) {
        if (p.Kind(c, r) != TPixelKind::Curve) continue;
        ++curve;
        const TInnerBounds inner = p.InnerBoundsOf(c, r);
        const TWitness& s = p.WitnessOf(c, r);
        // A zero at the lower left corner is exact, in rationals, and the witness only near it.
        for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}})
          ASSERT_TRUE(s.at_corner || (inner.x_low <= x && x <= inner.x_high && inner.y_low <= y &&
                                      y <= inner.y_high))
              << "witness outside the square of pixel " << c << ", " << r;
        if (test.curve_only_in_column >= 0) {
          EXPECT_EQ(c, test.curve_only_in_column) << r;
        }
      }
    for (const TPixel& at : test.not_curve)
      EXPECT_NE(p.Kind(at.column, at.row), TPixelKind::Curve) << at.column << ", " << at.row;
    for (const TPixel& at : test.not_empty)
      EXPECT_NE(p.Kind(at.column, at.row), TPixelKind::Empty) << at.column << ", " << at.row;
    if (test.no_curve) {
      EXPECT_EQ(curve, 0);
    }
  }
}

// The scan marks a cell where F changes sign along its left or top edge; on a continuous F a
// zero lies on that edge, within a pixel of the mark.
TEST(FaithfulAgainstScan, ScanMarksLieBesideMarkedPixels) {
  struct TCase {
    const char* equation;
    const char* low;
    const char* high;
  };
  const TCase cases[] = {
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "-2", "1.5"},
      {"x^2+y^2-1", "-1.5", "1.5"},
      {"sin(x*y)-cos(x+y)^2", "-5", "5"},
      {"sin(x^2+y^2)-cos(x*y)", "-10", "10"},
      {"y-x^3+x", "-2", "2"},
  };
  constexpr int kScanSide = 128;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.equation);
    controlpanel::TPanelInputs inputs;
    inputs.equation = test.equation;
    inputs.x1 = inputs.y1 = test.low;
    inputs.x2 = inputs.y2 = test.high;
    inputs.axes = false;
    const headless::TRenderResult scan = headless::RenderPlane(inputs, 1, kScanSide);
    ASSERT_EQ(scan.error, "");
    const double low = std::stod(test.low), high = std::stod(test.high);
    const TWindow w{low, high, low, high, kScanSide, kScanSide};
    const TFaithfulPicture p = Draw(test.equation, w);
    for (int r = 0; r < kScanSide; ++r)
      for (int c = 0; c < kScanSide; ++c) {
        if (scan.bitmap->ScanLine(r)[c] != graph2d::kIndexBlue) continue;
        bool near = false;
        for (int dc = -1; dc <= 1 && !near; ++dc)
          for (int dr = -1; dr <= 1 && !near; ++dr) {
            const int cc = c + dc, rr = r + dr;
            near = cc >= 0 && cc < kScanSide && rr >= 0 && rr < kScanSide &&
                   p.Kind(cc, rr) != TPixelKind::Empty;
          }
        EXPECT_TRUE(near) << "scan mark at " << c << ", " << r;
      }
  }
}

// A relation's atom may be thousands of items long and its stack thousands deep. 0 + (0 + (...
// + F)) is F exactly (0 + v is v in every rounding mode), so it must draw F's picture, pixel
// for pixel: through the evaluation stacks' growth past their usual room, the split into axis
// parts (sin(x) is one) and the sets (x/abs(x) is a sign); and so must F followed by a long
// tail of + 0.
TEST(FaithfulPrograms, OfAnyLengthAndDepthDrawAsTheirShortForm) {
  constexpr int kSmall = 24;
  const TWindow w{-3.0, 3.0, -3.0, 3.0, kSmall, kSmall};
  const graph2d::TPostfixItem zero{.Tag = graph2d::kTagConstant, .Value = 0.0};
  const graph2d::TPostfixItem plus{.Tag = '+'};
  for (const char* text : {"y-sin(x)", "x/abs(x)-y", "sqrt(x)-y"}) {
    const TProgram short_form = Kept(Compile(text));
    const TFaithfulPicture expected = Draw(text, w);
    ASSERT_TRUE(MarkedNear(expected, w, 1.0, 1.0, /*proven_only=*/true)) << text;
    for (const int count : {300, 3000}) {
      TProgram deep(std::size_t(count), zero);
      deep.insert(deep.end(), short_form.begin(), short_form.end());
      deep.insert(deep.end(), std::size_t(count), plus);
      TProgram wide = short_form;
      for (int k = 0; k < count; ++k) wide.insert(wide.end(), {zero, plus});
      for (const TProgram* program : {&deep, &wide}) {
        SCOPED_TRACE(std::string(text) + (program == &deep ? " deep " : " wide ") +
                     std::to_string(count));
        ASSERT_TRUE(WellFormed(*program));
        TFaithfulPicture p(*program, w);
        TPoolRunner runner(2);
        DecideAll(p, runner);
        for (int r = 0; r < kSmall; ++r)
          for (int c = 0; c < kSmall; ++c)
            ASSERT_EQ(p.Kind(c, r), expected.Kind(c, r)) << "pixel " << c << ", " << r;
      }
    }
  }
}

}  // namespace
}  // namespace faithful
