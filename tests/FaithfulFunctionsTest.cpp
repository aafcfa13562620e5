// The relation language's functions in the faithful drawing: each one's enclosure at the edges
// of its domain, at its jumps and poles and across atan2's cut (what it must hold, and whether
// it is continuous there); the pictures of steps, a sawtooth and a ray beside the cut, whose
// jumps draw no vertical line; and relations and random programs of every tag checked pixel by
// pixel against F in long double (RealEquation.h).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FaithfulPicture.h"
#include "IntervalOps.h"
#include "RandomProgram.h"
#include "RealEquation.h"
#include "Relation.h"

namespace faithful {
namespace {

using graph2d::TPostfixItem;
using D = TDecoration;

constexpr double kInf = std::numeric_limits<double>::infinity();
// pi, pi/2, and the doubles either side of them.
constexpr double kPiBelow = 0x1.921fb54442d18p1, kPiAbove = 0x1.921fb54442d19p1;
constexpr double kHalfPiBelow = 0x1.921fb54442d18p0, kHalfPiAbove = 0x1.921fb54442d19p0;

TProgram Atom(const std::string& text) {
  const relation::TParsed parsed = relation::ParseRelation(text);
  EXPECT_TRUE(parsed.relation) << text << ": " << parsed.error.message;
  if (!parsed.relation) return {};
  return Kept(parsed.relation->atoms[0].program);
}

TEST(FaithfulFunctions, EnclosuresHoldTheirValuesAndKnowTheirJumps) {
  struct TCase {
    std::uint8_t tag;
    double a_low, a_high;
    double b_low = 0.0, b_high = 0.0;  // for two arguments
    D decoration;
    // Values the enclosure must hold, and (where not all of the line) bounds it must keep to.
    double hold_low = 0.0, hold_high = 0.0;
    double within_low = -kInf, within_high = kInf;
  };
  using namespace graph2d;
  const TCase cases[] = {
      // floor, ceil and sign: continuous exactly between their jumps, a jump at an end
      // included; exact where constant.
      {kCodeFloor, 0.5, 1.5, 0, 0, D::Defined, 0, 1},
      {kCodeFloor, 0.5, 0.9, 0, 0, D::Continuous, 0, 0, 0, 0},
      {kCodeFloor, 0.9, 1.0, 0, 0, D::Defined, 0, 1},
      {kCodeFloor, 1.0, 1.9, 0, 0, D::Continuous, 1, 1, 1, 1},
      {kCodeFloor, -0.5, -0.1, 0, 0, D::Continuous, -1, -1, -1, -1},
      {kCodeCeil, 1.0, 1.5, 0, 0, D::Defined, 1, 2},
      {kCodeCeil, 1.1, 2.0, 0, 0, D::Continuous, 2, 2, 2, 2},
      {kCodeSign, 0.0, 1.0, 0, 0, D::Defined, 0, 1},
      {kCodeSign, -0.0, 0.0, 0, 0, D::Continuous, 0, 0, 0, 0},
      {kCodeSign, -1.0, -0.5, 0, 0, D::Continuous, -1, -1, -1, -1},
      {kCodeSign, -1.0, 1.0, 0, 0, D::Defined, -1, 1},
      // mod(a, b): a jump where a / b is whole; undefined at b = 0; within a rounding of b
      // where the remainder nears b.
      {kCodeMod, 1.4, 1.6, 1.5, 1.5, D::Defined, 0, 1.4, 0, 1.5},
      {kCodeMod, 0.1, 1.4, 1.5, 1.5, D::Continuous, 0.1, 1.4, 0.09, 1.41},
      {kCodeMod, -1e-300, -1e-300, 1, 1, D::Continuous, std::nextafter(1.0, 0.0), 1.0},
      {kCodeMod, 6, 6, -1.5, -1.5, D::Continuous, 0, 0, 0, 0},
      {kCodeMod, -5.5, -5.5, 1.5, 1.5, D::Continuous, 0.5, 0.5, 0.5, 0.5},
      {kCodeMod, 1, 1, -1, 1, D::Trivial, -0.4, 0.3},
      {kCodeMod, 1, 1, 0, 0, D::Nowhere},
      // atan2(y, x): pi on the negative x axis, near -pi below it, a jump across it; undefined
      // at (0, 0) alone.
      {kCodeAtan2, 0, 0, -2, -1, D::Continuous, kPiBelow, kPiAbove},
      {kCodeAtan2, 0, 1, -2, -1, D::Continuous, 2.36, kPiAbove, 2.35, kPiAbove},
      {kCodeAtan2, -1, 0, -2, -1, D::Defined, -kPiBelow, kPiBelow},
      {kCodeAtan2, -1, -1e-300, -2, -1, D::Continuous, -kPiBelow, -2.36, -kPiAbove, -2.35},
      {kCodeAtan2, -1, 1, 1, 2, D::Continuous, -0.78, 0.78, -0.79, 0.79},
      {kCodeAtan2, 1, 2, 0, 0, D::Continuous, kHalfPiBelow, kHalfPiAbove, kHalfPiBelow,
       kHalfPiAbove},
      {kCodeAtan2, -1, 1, -1, 1, D::Trivial, -kPiBelow, kPiBelow},
      {kCodeAtan2, 0, 0, 0, 0, D::Nowhere},
      // log(a, b): a pole where the base is 1, nothing at a base of 1 or of 0 or below.
      {kCodeLogBase, 1, 1, 2, 2, D::Nowhere},
      {kCodeLogBase, 0, 0, 2, 2, D::Nowhere},
      {kCodeLogBase, 2, 2, -1, 0, D::Nowhere},
      {kCodeLogBase, 0.5, 2, 2, 2, D::Trivial, -1e10, 1e10},
      {kCodeLogBase, 2, 2, 8, 8, D::Continuous, 3, 3, 2.9999999, 3.0000001},
      // The inverse hyperbolic functions at the ends of their domains.
      {kCodeAcosh, 0.5, 0.9, 0, 0, D::Nowhere},
      {kCodeAcosh, 0, 2, 0, 0, D::Trivial, 0, 1.3169, 0, 1.317},
      {kCodeAcosh, 1, 1, 0, 0, D::Continuous, 0, 0, 0, 0},
      {kCodeAtanh, 1, 1, 0, 0, D::Nowhere},
      {kCodeAtanh, -2, -1, 0, 0, D::Nowhere},
      {kCodeAtanh, 0.5, 1, 0, 0, D::Trivial, 0.5494, 1e300},
      {kCodeAtanh, -0.5, 0.5, 0, 0, D::Continuous, -0.5493, 0.5493, -0.5494, 0.5494},
      {kCodeLog10, 0, 0, 0, 0, D::Nowhere},
      {kCodeLog10, 0, 10, 0, 0, D::Trivial, -1e300, 1},
      {kCodeLog10, 1, 1, 0, 0, D::Continuous, 0, 0, 0, 0},
      {kCodeLog10, 100, 100, 0, 0, D::Continuous, 2, 2, 1.9999999, 2.0000001},
      // cot, sec and csc: poles as tan's; cot and csc undefined at 0 itself.
      {kCodeCot, 0, 0, 0, 0, D::Nowhere},
      {kCodeCsc, 0, 0, 0, 0, D::Nowhere},
      {kCodeCot, 0.1, 3, 0, 0, D::Continuous, -7.0152, 9.9666, -7.0154, 9.9667},
      {kCodeCot, -0.1, 0.1, 0, 0, D::Trivial, -1e10, 1e10},
      {kCodeCot, 3, 3.2, 0, 0, D::Trivial, -1e10, 1e10},
      {kCodeSec, 1.5, 1.6, 0, 0, D::Trivial, -1e10, 1e10},
      {kCodeSec, -1, 1, 0, 0, D::Continuous, 1, 1.8508, 1, 1.8509},
      {kCodeCsc, 3, 3.2, 0, 0, D::Trivial, -1e10, 1e10},
      {kCodeCsc, 0.5, 2.5, 0, 0, D::Continuous, 1, 2.0858, 1, 2.0859},
      // sinh and cosh beyond the largest double are the evaluator's overflow.
      {kCodeSinh, 710, 711, 0, 0, D::Fault},
      {kCodeCosh, -711, -710, 0, 0, D::Fault},
      {kCodeSinh, 0, 0, 0, 0, D::Continuous, 0, 0, 0, 0},
      {kCodeSinh, -1e-300, 1e-300, 0, 0, D::Continuous, -1e-300, 1e-300, -1.1e-300, 1.1e-300},
      {kCodeCosh, -1, 2, 0, 0, D::Continuous, 1, 3.7621, 1, 3.7623},
      {kCodeTanh, -1e300, 1e300, 0, 0, D::Continuous, -0.99999, 0.99999, -1, 1},
      {kCodeAsinh, -1e308, 1e308, 0, 0, D::Continuous, -709.88, 709.88, -709.9, 709.9},
      {kCodeCbrt, -8, 27, 0, 0, D::Continuous, -2, 3, -2, 3},
      {kCodeCbrt, -5e-324, 5e-324, 0, 0, D::Continuous, -1.7e-108, 1.7e-108, -1.8e-108, 1.8e-108},
      {kCodeMin, -1, 2, 0.5, 0.75, D::Continuous, -1, 0.75, -1, 0.75},
      {kCodeMax, -1, 2, 0.5, 0.75, D::Continuous, 0.5, 2, 0.5, 2},
  };
  const TUpwardRounding upward;
  for (const TCase& c : cases) {
    const TValue a{TInterval(c.a_low, c.a_high), D::Continuous};
    const TValue b{TInterval(c.b_low, c.b_high), D::Continuous};
    const TValue v = graph2d::IsBinaryItem(c.tag) ? BinaryOf(c.tag, a, b) : UnaryOf(c.tag, a);
    SCOPED_TRACE("tag " + std::to_string(int(c.tag)) + " over [" + std::to_string(c.a_low) + ", " +
                 std::to_string(c.a_high) + "] and [" + std::to_string(c.b_low) + ", " +
                 std::to_string(c.b_high) + "]");
    EXPECT_EQ(int(v.decoration), int(c.decoration));
    if (c.decoration == D::Nowhere || c.decoration == D::Fault) continue;
    EXPECT_LE(v.range.lower(), c.hold_low) << v.range.upper();
    EXPECT_GE(v.range.upper(), c.hold_high) << v.range.lower();
    EXPECT_GE(v.range.lower(), c.within_low);
    EXPECT_LE(v.range.upper(), c.within_high);
  }
}

// Whether the box [x0, x1] x [y0, y1] meets the segment from (ax, ay) to (bx, by) (Liang and
// Barsky's clipping, in doubles: the pictures' boxes are far wider than its rounding).
bool Meets(const TBox& box, double ax, double ay, double bx, double by) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {ax - box.x.lower(), box.x.upper() - ax, ay - box.y.lower(),
                      box.y.upper() - ay};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

struct TSegment {
  double ax, ay, bx, by;
};

// Each case's curve, closed, as segments over the window; a pixel whose box meets none of them
// must be proven empty, the jumps' columns included. Most of those it meets must be proven.
TEST(FaithfulFunctions, JumpsDrawNoVerticalLines) {
  struct TCase {
    const char* text;
    TWindow window;
    std::vector<TSegment> closure;
  };
  std::vector<TSegment> floor_steps, ceil_steps, sawtooth, mod_teeth;
  for (int n = -4; n <= 3; ++n) {
    floor_steps.push_back({double(n), double(n), n + 1.0, double(n)});
    ceil_steps.push_back({double(n), n + 1.0, n + 1.0, n + 1.0});
    sawtooth.push_back({double(n), 0.0, n + 1.0, 1.0});
    mod_teeth.push_back({1.5 * n, 0.0, 1.5 * n + 1.5, 1.5});
  }
  // The windows leave the steps and teeth off the pixels' corners.
  const TCase cases[] = {
      {"y = floor(x)", {-3, 3, -3, 3, 500, 500}, floor_steps},
      {"y = ceil(x)", {-3, 3, -3, 3, 500, 500}, ceil_steps},
      {"y = sign(x)", {-3, 3, -3, 3, 500, 500}, {{-4, -1, 0, -1}, {0, 1, 4, 1}, {0, 0, 0, 0}}},
      {"y = x - floor(x)", {-3.01, 2.99, -2.973, 3.027, 500, 500}, sawtooth},
      {"y = mod(x, 1.5)", {-3.01, 2.99, -2.973, 3.027, 500, 500}, mod_teeth},
      // The ray of angle 3 lies just above the negative x axis, where atan2 jumps from near -pi
      // to pi: no zero there.
      {"atan2(y, x) = 3",
       {-3, 3, -3, 3, 500, 500},
       {{0, 0, 10 * std::cos(3.0), 10 * std::sin(3.0)}}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.text);
    const TProgram program = Atom(test.text);
    TFaithfulPicture p(program, test.window);
    TPoolRunner runner(2);
    DecideAll(p, runner);
    int curve = 0, undecided = 0;
    for (int c = 0; c < test.window.width; ++c)
      for (int r = 0; r < test.window.height; ++r) {
        const TBox box = p.BoxOf(c, c + 1, r, r + 1);
        bool meets = false;
        for (const TSegment& s : test.closure) meets = meets || Meets(box, s.ax, s.ay, s.bx, s.by);
        const TPixelKind kind = p.Kind(c, r);
        if (!meets) {
          ASSERT_EQ(kind, TPixelKind::Empty) << "pixel " << c << ", " << r;
          continue;
        }
        curve += kind == TPixelKind::Curve;
        undecided += kind == TPixelKind::Undecided;
      }
    EXPECT_LE(undecided * 100, curve) << undecided << " undecided, " << curve << " proven";
  }
}

// The long-double reference's sign tolerance at a witness: F within it counts as 0.
constexpr long double kSignTolerance = 1e-9L;

// Every proven pixel's witness, and a sample of every empty pixel's points, against F in long
// double: a witness lies in its pixel and F has opposite signs at its two points, between which
// a zero lies (or is 0 at one); F is nowhere 0 at the samples of an empty pixel, and no two of
// them of opposite signs close in on a zero.
void ExpectSound(TProgramView program, const TWindow& w, const std::string& trace) {
  SCOPED_TRACE(trace);
  constexpr int kSamples = 3;
  TFaithfulPicture p(program, w, /*keep_witnesses=*/true);
  TPoolRunner runner(2);
  DecideAll(p, runner);
  for (int c = 0; c < w.width; ++c)
    for (int r = 0; r < w.height; ++r) {
      const TBox box = p.BoxOf(c, c + 1, r, r + 1);
      if (p.Kind(c, r) == TPixelKind::Curve) {
        const TWitness& s = p.WitnessOf(c, r);
        for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}})
          ASSERT_TRUE(box.x.lower() <= x && x <= box.x.upper() && box.y.lower() <= y &&
                      y <= box.y.upper());
        const auto a = testing_support::RealF(program, s.x1, s.y1);
        const auto b = testing_support::RealF(program, s.x2, s.y2);
        ASSERT_TRUE(a && b) << "witness undefined at pixel " << c << ", " << r;
        const bool zero = std::fabs(*a) <= kSignTolerance || std::fabs(*b) <= kSignTolerance;
        ASSERT_TRUE(zero || (*a > 0) != (*b > 0))
            << "witness without a sign change at " << c << ", " << r << ": " << double(*a) << ", "
            << double(*b);
      }
      if (p.Kind(c, r) != TPixelKind::Empty) continue;
      std::vector<std::pair<double, double>> positive, negative;
      for (int i = 0; i <= kSamples; ++i)
        for (int j = 0; j <= kSamples; ++j) {
          const double x = box.x.lower() + (box.x.upper() - box.x.lower()) * i / kSamples;
          const double y = box.y.lower() + (box.y.upper() - box.y.lower()) * j / kSamples;
          const auto v = testing_support::TrustedF(program, x, y);
          if (!v) continue;
          ASSERT_NE(*v, 0.0L) << "F is 0 at " << x << ", " << y << " in pixel " << c << ", " << r
                              << " proven empty";
          if (std::fabs(*v) > kSignTolerance) (*v > 0 ? positive : negative).push_back({x, y});
        }
      for (const auto& plus : positive)
        for (const auto& minus : negative)
          ASSERT_FALSE(testing_support::ZeroBetween(program, plus, minus))
              << "pixel " << c << ", " << r << " proven empty holds a zero";
    }
}

// Relations of every new function at the edges of their domains, their jumps, poles and cut,
// over the plane and near the hard places.
TEST(FaithfulFunctions, RelationsAreSoundPixelByPixel) {
  struct TCase {
    const char* text;
    double x1, x2, y1, y2;
  };
  const TCase cases[] = {
      {"y = floor(x)", -3, 3, -3, 3},
      {"y = ceil(x) - 0.5", -2, 2, -2, 2},
      {"y = x - floor(x)", -3, 3, -0.5, 1.5},
      {"y = ceil(x) - x", -3, 3, -0.5, 1.5},
      {"y = x * sign(x)", -1, 1, -1, 1},
      {"sign(x) = sign(y)", -1, 1, -1, 1},
      {"y = sign(x - 0.25) * x", -1, 1, -1, 1},
      {"mod(x, y) = 0.5", -3, 3, -3, 3},
      {"y = mod(x, 1.5)", -3, 3, -3, 3},
      {"mod(x, 1) = 0", -2, 2, -2, 2},
      {"y = mod(-1e-300 + x, 1)", -1e-299, 1e-299, 0.99, 1.01},
      {"min(x, y) = max(x^2, y^2) - 0.5", -2, 2, -2, 2},
      {"y = sinh(x)", -5, 5, -50, 50},
      {"y = cosh(x) - 2", -3, 3, -3, 3},
      {"y = tanh(10x)", -1, 1, -1.5, 1.5},
      {"y = asinh(x)", -1e10, 1e10, -30, 30},
      {"y = acosh(x)", 0, 3, -1, 2},
      {"y = acosh(x)", 0.999999, 1.000001, -0.01, 0.01},
      {"y = atanh(x)", -1.5, 1.5, -3, 3},
      {"y = atanh(x)", 0.999999, 1, 5, 8},
      {"y = cbrt(x)", -8, 8, -2.5, 2.5},
      {"y = cbrt(x)", -1e-300, 1e-300, -1e-100, 1e-100},
      {"y = log(x)", -1, 100, -1, 2},
      {"y = log(2, x)", -1, 9, -3, 3.5},
      {"log(x, y) = 2", -1, 4, -1, 4},
      {"log(x, 2) = y", 0.5, 1.5, -20, 20},
      {"atan2(y, x) = 3", -3, 3, -3, 3},
      {"atan2(y, x) = -3", -3, 3, -3, 3},
      {"y = atan2(y, x)", -4, 4, -4, 4},
      {"atan2(y, x) = x", -1e-10, 1e-10, -1e-10, 1e-10},
      {"atan2(x, y) = 2", -2, 2, -2, 2},
      {"y = cot(x)", -7, 7, -5, 5},
      {"y = sec(x)", -7, 7, -5, 5},
      {"y = csc(x)", -7, 7, -5, 5},
      {"y = cot(x)", 3.14159265358979, 3.14159265358980, -1e15, 1e15},
      {"floor(x)^2 + floor(y)^2 = 25", -6, 6, -6, 6},
      {"sin(abs(x + y)) = max(cos(x^2), sin(y^2))", -4, 4, -4, 4},
  };
  constexpr int kPixels = 40;
  for (const TCase& c : cases)
    ExpectSound(Atom(c.text), {c.x1, c.x2, c.y1, c.y2, kPixels, kPixels},
                std::string(c.text) + " over " + std::to_string(c.x1) + ".." +
                    std::to_string(c.x2) + ", " + std::to_string(c.y1) + ".." +
                    std::to_string(c.y2));
}

// Random programs of every tag, most failing somewhere (Any), and curves y = g(x) of safe ones,
// over the plane and random windows.
TEST(FaithfulFunctions, RandomProgramsAreSoundPixelByPixel) {
  using TReads = testing_support::TRandomProgram::TReads;
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> centre(-5, 5), scale(-3, 1.5);
  testing_support::TRandomProgram random(29);
  constexpr int kPrograms = 150, kWindowsEach = 2, kPixels = 24;
  for (int e = 0; e < kPrograms; ++e) {
    testing_support::TRandomProgram::TItems items;
    if (e % 2 == 0) {
      random.Any(4, items);
    } else {
      items.push_back({'Y'});
      random.Safe(3, TReads::X, items);
      items.push_back({'-'});
    }
    if (!WellFormed(items)) continue;
    for (int k = 0; k < kWindowsEach; ++k) {
      const double cx = k == 0 ? 0 : centre(rng), cy = k == 0 ? 0 : centre(rng),
                   half = k == 0 ? 5 : std::pow(10.0, scale(rng));
      ExpectSound(items, {cx - half, cx + half, cy - half, cy + half, kPixels, kPixels},
                  "program " + std::to_string(e) + " over x from " + std::to_string(cx - half) +
                      ", y from " + std::to_string(cy - half) + ", half width " +
                      std::to_string(half));
    }
  }
}

}  // namespace
}  // namespace faithful
