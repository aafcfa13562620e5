// The scan's speed-up only hands the plain loop values it would have computed itself. So
// with any number of threads a Start must end exactly as the plain loop alone ends it: the
// same pixels, the same error box, the same fault, the same fields left on the plane; and a
// failing point must be met soon after the plain loop would meet it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "FastPath.h"
#include "Graph2d_256_2005.h"
#include "Operations.h"
#include "RandomEquation.h"
#include "Render.h"

namespace {

using graph2d::TDraw2D;

constexpr unsigned kPlainLoop = 0;
constexpr unsigned kThreadCounts[] = {1, 2, 7};

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

struct TOutcome {
  std::vector<std::string> errors;
  std::vector<std::uint8_t> pixels;
  std::uint64_t x, y, dx, dy, point_x, point_y;
  controlpanel::TControl_Panel::TScanStatistics statistics;
};

TOutcome Draw(const controlpanel::TPanelInputs& inputs, unsigned threads) {
  const headless::TRenderResult result = headless::RenderPlane(inputs, threads);
  const TDraw2D& plane = *graph2d::Draw2D;
  TOutcome o{
      static_cast<const platform::THeadlessBackend&>(platform::Application->Backend()).Errors(),
      {},
      Bits(plane.X),
      Bits(plane.Y),
      Bits(plane.DX),
      Bits(plane.DY),
      Bits(plane.PointA.x),
      Bits(plane.PointA.y),
      controlpanel::Control_Panel->LastScan};
  const platform::TBitmap& bitmap = *result.bitmap;
  for (int row = 0; row < bitmap.Height(); ++row)
    o.pixels.insert(o.pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  return o;
}

void ExpectSame(const TOutcome& fast, const TOutcome& plain) {
  EXPECT_EQ(fast.errors, plain.errors);
  EXPECT_EQ(fast.x, plain.x);
  EXPECT_EQ(fast.y, plain.y);
  EXPECT_EQ(fast.dx, plain.dx);
  EXPECT_EQ(fast.dy, plain.dy);
  EXPECT_EQ(fast.point_x, plain.point_x);
  EXPECT_EQ(fast.point_y, plain.point_y);
  EXPECT_TRUE(fast.pixels == plain.pixels) << "the pictures differ";
}

platform::THeadlessBackend& Backend() {
  return static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
}

// Also as the windows run it, their own thread left free for events.
void ExpectSameForAnyThreads(const controlpanel::TPanelInputs& inputs) {
  const TOutcome plain = Draw(inputs, kPlainLoop);
  for (const bool live : {false, true})
    for (const unsigned threads : kThreadCounts) {
      SCOPED_TRACE(std::to_string(threads) + (live ? " threads, staying live" : " threads"));
      Backend().StaysLive = live;
      const TOutcome fast = Draw(inputs, threads);
      Backend().StaysLive = false;
      ExpectSame(fast, plain);
    }
}

struct TCase {
  const char* equation;
  const char* x1;
  const char* x2;
  const char* y1;
  const char* y2;
  bool axes;
};

// x * 1e300 * y * 1e300 and 1e300 * y, written out: equations have no exponent notation.
const std::string kE300 = "1" + std::string(300, '0');
const std::string kHugeProduct = "x*" + kE300 + "*y*" + kE300;
const std::string kHugeY = kE300 + "*y*x";

TEST(ScanEquivalenceTest, TheSpeedUpChangesNothing) {
  const TCase cases[] = {
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "-2", "1.5", "-2", "1.5", true},
      {"x^2+y^2-1", "-1.5", "1.5", "-1.5", "1.5", true},
      {"sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", "-5", "5", "-5", "5", false},
      {"sin(x)^2+cos(y)^3-exp(x/2)*ln(y^2+1)-0.5", "-5", "5", "-5", "5", false},
      {"sqrt(x^2+y^2)-arctan(y)", "-2", "2", "-2", "2", false},
      {"x", "-250", "250", "-2", "1.5", true},
      {"1/x", "-250", "250", "-2", "1.5", true},
      {"sqrt(0.5-y)-x", "-1", "1", "-1", "1", false},  // a message in the middle of a column
      {"ln(y-0.2)+x", "-1", "1", "-1", "1", false},    // a message at the first point
      {"sqrt(0.5-x)-y", "-1", "1", "-1", "1", false},  // a message at a right-hand corner
      {"tan(x*10)-y", "-1", "1", "-1", "1", true},
      {"exp(y*800)-x", "-1", "1", "-1", "1", false},        // overflow in the middle of a column
      {kHugeY.c_str(), "0.5", "1", "-1", "1", false},       // overflow where y passes 0 in column 0
      {kHugeProduct.c_str(), "-1", "1", "-1", "1", false},  // overflow at the first point
      {"(y-0.25)^-1-x", "-1", "1", "-1", "1", false},       // a power's division by zero mid-column
      {"(x-0.25)^-1-y", "-1", "1", "-1", "1", false},
      {"y^3000000000-x", "-1", "1", "-1", "1", false},  // invalid operation
      {"fa(abs(x*10))-y", "-1", "1", "0", "10", false},
      {"x-y", "1.5", "-2", "-2", "1.5", false},                            // reversed x
      {"x-y", "-2", "1.5", "1.5", "-2", false},                            // reversed y
      {"x-y", "0.1", "0.1000000000001", "0.3", "0.3000000000001", false},  // drift at ulps
      {"x+y-20000000000000000", "1e16", "1.0000000000000002e16", "-2", "1.5", false},
      {"y-10000000000000000", "-2", "1.5", "1e16", "1.0000000000000004e16", false},
      {"x*y", "-1e-310", "1e-310", "-1e-310", "1e-310", false},          // denormal steps
      {"y-x", "-2", "1.5", "1.6e308", "1.7976931348623157e308", false},  // Y + DY overflows
      {"y-1", "1.6e308", "1.7976931348623157e308", "-2", "1.5", false},  // X + DX overflows
      {"(x", "-2", "1.5", "-2", "1.5", true},
      {"x y", "-2", "1.5", "-2", "1.5", false},
      {"x+", "-2", "1.5", "-2", "1.5", false},
      {"x+t", "-3", "3", "-3", "3", true},
      {"1/0+x", "-3", "3", "-3", "3", true},  // fails everywhere on a part of nothing
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation + std::string(" over ") + c.x1 + ".." + c.x2 + ", " + c.y1 + ".." +
                 c.y2);
    ExpectSameForAnyThreads({c.equation, c.x1, c.x2, c.y1, c.y2, c.axes});
  }
}

// On a large plane, cheap blocks make the scan try the workers for some columns part way
// through and then keep them or not, and a worker's block the scan's thread has waited for too
// long it evaluates itself: whichever way that goes, the drawing is the one the scan's thread
// makes alone (itself the plain loop's, on the planes above; the plain loop alone would take
// seconds here), a message after the trial included.
TEST(ScanEquivalenceTest, TheWorkersJoiningPartWayChangeNothing) {
  constexpr int kLargePlane = 2000;
  constexpr unsigned kAlone = 1;
  headless::RenderPlane({"", "0", "1", "0", "1", false});  // makes the program and its plane
  graph2d::Draw2D->InitPlane(kLargePlane, kLargePlane);
  const TCase cases[] = {
      {"sin(x)^2+cos(y)^3-exp(x/2)*ln(y^2+1)-0.5", "-5", "5", "-5", "5", false},
      {"sqrt(0.9-x)-y", "-1", "1", "-1", "1", false},  // a message near the last column
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation);
    const controlpanel::TPanelInputs inputs{c.equation, c.x1, c.x2, c.y1, c.y2, c.axes};
    const TOutcome alone = Draw(inputs, kAlone);
    for (const bool live : {false, true})
      for (const unsigned threads : kThreadCounts) {
        if (threads == kAlone) continue;
        SCOPED_TRACE(std::to_string(threads) + (live ? " threads, staying live" : " threads"));
        Backend().StaysLive = live;
        const TOutcome fast = Draw(inputs, threads);
        Backend().StaysLive = false;
        ExpectSame(fast, alone);
      }
  }
  graph2d::Draw2D->InitPlane(500, 500);
}

// The rows above each stand for a kind of fault; this one checks that the kind is met where
// it is claimed: part way down a column, after clean rows.
TEST(ScanEquivalenceTest, AnOverflowInTheMiddleOfAColumnIsRaisedThere) {
  const TOutcome plain = Draw({"exp(y*800)-x", "-1", "1", "-1", "1", false}, kPlainLoop);
  EXPECT_EQ(plain.errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(plain.x, Bits(-1.0));
  EXPECT_GT(std::bit_cast<double>(plain.y), 0.8);
  EXPECT_LT(std::bit_cast<double>(plain.y), 0.95);
}

// Random equations over small planes of random windows: every combination of hoisted parts,
// failing points and drift that nobody wrote down.
TEST(ScanEquivalenceTest, TheSpeedUpChangesNothingOnRandomEquations) {
  constexpr int kSmallPlane = 64;
  headless::RenderPlane({"", "0", "1", "0", "1", false});  // makes the program and its plane
  graph2d::Draw2D->InitPlane(kSmallPlane, kSmallPlane);
  std::mt19937 rng(20261215);
  const char* const ends[] = {"-3", "-1", "-0.5", "0", "0.25", "1", "2.5", "7"};
  // A window is mostly the right way round; now and then reversed or empty.
  const auto range = [&](std::string& low, std::string& high) {
    int a = std::uniform_int_distribution<int>(0, 7)(rng);
    int b = std::uniform_int_distribution<int>(0, 7)(rng);
    if (a > b && std::uniform_int_distribution<int>(0, 9)(rng) != 0) std::swap(a, b);
    low = ends[a];
    high = ends[b];
  };
  for (int i = 0; i < 300; ++i) {
    controlpanel::TPanelInputs inputs{
        testing_support::RandomEquation(rng, 4), "", "", "", "", i % 4 == 0};
    range(inputs.x1, inputs.x2);
    range(inputs.y1, inputs.y2);
    const std::string& equation = inputs.equation;
    SCOPED_TRACE(equation + " over " + inputs.x1 + ".." + inputs.x2 + ", " + inputs.y1 + ".." +
                 inputs.y2);
    ExpectSameForAnyThreads(inputs);
    if (HasFailure()) break;
  }
  graph2d::Draw2D->InitPlane(500, 500);
}

// A failing point is met soon after the plain loop would meet it: the speed-up runs at most
// kPointsAhead evaluations ahead per evaluating thread.
TEST(ScanEquivalenceTest, AFailingPointIsMetSoonAfterThePlainLoopMeetsIt) {
  const TCase cases[] = {
      // Fails at the first point, and every other point costs a million multiplications.
      {"1/(x+2)+(1+x*y/1000000000000)^1000000", "-2", "1.5", "-2", "1.5", false},
      {"sqrt(0.5-y)-x", "-1", "1", "-1", "1", false},
      {"sqrt(0.5-x)-y", "-1", "1", "-1", "1", false},
      {"exp(y*800)-x", "-1", "1", "-1", "1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation);
    const controlpanel::TPanelInputs inputs{c.equation, c.x1, c.x2, c.y1, c.y2, c.axes};
    const TOutcome plain = Draw(inputs, kPlainLoop);
    ASSERT_FALSE(plain.errors.empty());
    for (const unsigned threads : kThreadCounts) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const TOutcome fast = Draw(inputs, threads);
      EXPECT_EQ(fast.errors, plain.errors);
      EXPECT_LE(fast.statistics.plain + fast.statistics.fast,
                plain.statistics.plain + controlpanel::kPointsAhead * threads);
    }
  }
}

// The first message comes without waiting for costly work ahead: counted in multiplications
// of whole powers done on the scan's own thread before the message, the speed-up does no more
// than the plain loop alone, with any number of threads, staying live or not, wherever the
// cost lies (on x alone, on y alone, on both) and wherever the first failing point is.
TEST(ScanEquivalenceTest, TheFirstMessageWaitsForNoCostlyWorkAhead) {
  constexpr int kSmallPlane = 64;
  struct TCostCase {
    const char* name;
    TCase inputs;
  };
  const TCostCase cases[] = {
      {"first point, cost on both",
       {"1/(x+2)+(1+x*y/1000000000000)^30000000", "-2", "1.5", "-2", "1.5", false}},
      {"first point, cost on y",
       {"1/(x+2)+(1+y/1000000000000)^3000000", "-2", "1.5", "-2", "1.5", false}},
      {"first point, cost on x",
       {"1/(y+2)+(1+x/1000000000000)^3000000", "-2", "1.5", "-2", "1.5", false}},
      {"first column, cost on both",
       {"sqrt(0.5-y)+(1+x*y/1000000000000)^300000", "-1", "1", "0.45", "0.55", false}},
      {"right-hand corner, cost on x",
       {"sqrt(-0.98-x)+(1+x/1000000000000)^300000", "-1", "1", "-1", "1", false}},
  };
  headless::RenderPlane({"", "0", "1", "0", "1", false});  // makes the program and its plane
  graph2d::Draw2D->InitPlane(kSmallPlane, kSmallPlane);
  const auto multiplications = [](const controlpanel::TPanelInputs& inputs, unsigned threads) {
    const std::uint64_t before = graph2d::ops::PowerMultiplications();
    const TOutcome outcome = Draw(inputs, threads);
    return std::pair{outcome, graph2d::ops::PowerMultiplications() - before};
  };
  for (const TCostCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TCase& i = c.inputs;
    const controlpanel::TPanelInputs inputs{i.equation, i.x1, i.x2, i.y1, i.y2, i.axes};
    const auto [plain, plain_cost] = multiplications(inputs, kPlainLoop);
    ASSERT_FALSE(plain.errors.empty());
    for (const bool live : {false, true})
      for (const unsigned threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + (live ? " threads, staying live" : " threads"));
        Backend().StaysLive = live;
        const auto [fast, fast_cost] = multiplications(inputs, threads);
        Backend().StaysLive = false;
        ExpectSame(fast, plain);
        EXPECT_LE(fast_cost, plain_cost);
      }
  }
  graph2d::Draw2D->InitPlane(500, 500);
}

}  // namespace
