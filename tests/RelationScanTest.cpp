// What the relation scan draws: texts that mean the same draw the same picture; A = B draws
// exactly the classic picture of A-(B); undefined points satisfy nothing and stop nothing;
// regions lie over white only; the speed-up changes nothing; kept relations and families.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Drawn.h"
#include "EnglishMessages.h"
#include "Graph2d_256_2005.h"
#include "Messages.h"
#include "RandomEquation.h"
#include "Render.h"

namespace {

using controlpanel::TPanelInputs;

constexpr std::uint8_t kBlue = graph2d::kIndexBlue;
constexpr std::uint8_t kRegion = graph2d::kIndexRegion;
constexpr std::uint8_t kWhite = graph2d::kIndexWhite;
constexpr std::uint8_t kRed = graph2d::kIndexRed;

struct TPicture {
  std::vector<std::string> errors;
  std::vector<std::uint8_t> pixels;
  int width = 0;
  std::uint8_t At(int col, int row) const { return pixels[std::size_t(row * width + col)]; }
  std::size_t Count(std::uint8_t index) const { return std::ranges::count(pixels, index); }
};

TPicture Draw(TPanelInputs inputs, bool relation, unsigned threads = 2) {
  inputs.relations = relation;
  const headless::TRenderResult result = headless::RenderPlane(inputs, threads, 200);
  return {result.errors, testing_support::PixelsOf(*result.bitmap), result.bitmap->Width()};
}

TPanelInputs Window(std::string text, std::string low = "-2", std::string high = "2") {
  return testing_support::SquareWindow(std::move(text), std::move(low), std::move(high));
}

using RelationScan = testing_support::EnglishMessages;

TEST_F(RelationScan, TextsThatMeanTheSameDrawTheSame) {
  const struct {
    const char* a;
    const char* b;
  } cases[] = {
      {"2x-y", "2*x-y"},
      {"|x|+|y|-1", "abs(x)+abs(y)-1"},
      {"x y = 1", "x*y=1"},
      {"y = 1e-3/x", "y=0.001/x"},
      {"2^3^x = y", "2^(3^x)=y"},
      {"min(x,y)<1", "x<1 or y<1"},
      {"max(x,y)<1", "x<1 and y<1"},
      {"0<y<x", "0<y and y<x"},
      {"x^2+y^2<=1", "x^2+y^2<1 or x^2+y^2=1"},
      {"(x > 0 or y > 0) and x^2+y^2 < 1", "x^2+y^2<1 and (y>0 or x>0)"},
  };
  for (const auto& c : cases) {
    const TPicture a = Draw(Window(c.a), true), b = Draw(Window(c.b), true);
    EXPECT_TRUE(a.errors.empty() && b.errors.empty()) << c.a << " / " << c.b;
    EXPECT_EQ(a.pixels, b.pixels) << c.a << " vs " << c.b;
  }
}

// A = B with classic sides draws the classic picture of A-(B), and a classic text alone its
// own classic picture, wherever the classic drawing ends without a message.
TEST_F(RelationScan, AnEquationDrawsTheClassicPicture) {
  std::vector<std::string> sides = {
      "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "x^2+y^2", "sin(3*x)", "-x*y+t", "y", "1"};
  std::mt19937 rng(2027);
  for (int k = 0; k < 30; ++k) sides.push_back(testing_support::RandomEquation(rng, 3));
  int compared = 0;
  for (std::size_t k = 0; k + 1 < sides.size(); ++k) {
    const std::string& a = sides[k];
    const std::string& b = sides[k + 1];
    for (const unsigned threads : {0u, 2u}) {
      const TPicture classic = Draw(Window(a + "-(" + b + ")"), false, threads);
      if (!classic.errors.empty()) continue;
      EXPECT_EQ(Draw(Window(a + "=" + b), true, threads).pixels, classic.pixels) << a << "=" << b;
      const TPicture alone = Draw(Window(a), false, threads);
      if (alone.errors.empty()) {
        EXPECT_EQ(Draw(Window(a), true, threads).pixels, alone.pixels) << a;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

TEST_F(RelationScan, UndefinedPointsSatisfyNothingAndStopNothing) {
  const TPicture root = Draw(Window("y = sqrt(x)"), true);
  EXPECT_TRUE(root.errors.empty());
  const TPicture root_classic = Draw(Window("y-sqrt(x)", "0", "2"), false);
  std::size_t left = 0, right = 0;
  for (int row = 2; row < root.width; ++row)
    for (int col = 0; col < root.width; ++col)
      if (root.At(col, row) == kBlue) ++(col < root.width / 2 ? left : right);
  EXPECT_EQ(left, 0u);
  EXPECT_GT(right, 50u);
  EXPECT_TRUE(root_classic.errors.empty());

  const TPicture below_log = Draw(Window("y < ln(x)"), true);
  EXPECT_TRUE(below_log.errors.empty());
  std::size_t region_left = 0, region_right = 0;
  for (int row = 2; row < below_log.width; ++row)
    for (int col = 0; col < below_log.width; ++col)
      if (below_log.At(col, row) == kRegion)
        ++(col < below_log.width / 2 ? region_left : region_right);
  EXPECT_EQ(region_left, 0u);
  EXPECT_GT(region_right, 1000u);

  // Division by zero, an overflow and a factorial of a fraction: all only undefined.
  for (const char* text : {"y = 1/x", "exp(x*1000) > y", "fa(x) = y", "y = x^2147483647.5"})
    EXPECT_TRUE(Draw(Window(text), true).errors.empty()) << text;
}

// A region lies over white only: the axes, their labels and the progress mark show through.
TEST_F(RelationScan, RegionsLieOverWhiteOnly) {
  TPanelInputs inputs = Window("x^2+y^2 < 1");
  const TPicture disc = Draw(inputs, true);
  const TPicture classic_axes = Draw(Window("1"), false);  // only the axes and the mark
  for (std::size_t k = 0; k < disc.pixels.size(); ++k)
    if (classic_axes.pixels[k] != kWhite) {
      EXPECT_EQ(disc.pixels[k], classic_axes.pixels[k]) << k;
    }
  EXPECT_GT(disc.Count(kRegion), 6000u);
  EXPECT_EQ(disc.Count(kBlue), 0u);
  EXPECT_EQ(disc.At(100, 1), kRed);  // the progress mark over the disc's top

  // <= adds the circle's sign changes in blue.
  const TPicture closed = Draw(Window("x^2+y^2 <= 1"), true);
  EXPECT_GT(closed.Count(kBlue), 200u);
  EXPECT_EQ(closed.Count(kBlue) + closed.Count(kRegion) > disc.Count(kRegion), true);
}

// Inequalities whose powers have computed exponents go point by point through the speed-up,
// which evaluates the corners the region does not read all the same: the fuzzer found such
// regions losing pixels while a worker still wrote one of those points.
TEST_F(RelationScan, TheSpeedUpChangesNothing) {
  for (const TPanelInputs& inputs :
       {Window("x^2+y^2 < 1 and y > sin(3x)"), Window("y < sqrt(x) or x < -1"),
        Window("y = floor(x) or y > 1/x"), Window("mod(x, 0.5) < 0.25 < y^2"),
        Window("y^-312+x>3", "-3", "6"), Window("x^y<2", "-3", "6")}) {
    const TPicture plain = Draw(inputs, true, 0);
    for (const unsigned threads : {1u, 2u, 7u})
      EXPECT_EQ(Draw(inputs, true, threads).pixels, plain.pixels)
          << inputs.equation << ", " << threads;
  }
}

// Inequalities alone need F at the grid point only; an equation needs its three corners. With
// the speed-up, undefined points are answered too, and the plain loop evaluates next to nothing.
TEST_F(RelationScan, EvaluationsPerGridPoint) {
  const auto plain = [](const char* text, unsigned threads) {
    Draw(Window(text), true, threads);
    return controlpanel::Control_Panel->LastScan.plain;
  };
  const std::uint64_t points = plain("x < y", 0);
  EXPECT_GE(points, 200u * 200u);
  EXPECT_LE(points, 201u * 201u);
  EXPECT_EQ(plain("x = y", 0), 3 * points);
  EXPECT_EQ(plain("x < y and sqrt(x) > y", 0), 2 * points);
  EXPECT_LT(plain("y < sqrt(x) and y > ln(-x)", 2), points / 10);
}

TEST_F(RelationScan, ATextThatCannotBeReadStopsWithItsPlace) {
  const TPicture p = Draw(Window("y=sinx"), true);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], "Unknown name 'sinx' at character 3: did you mean sin(x)?");
  ASSERT_TRUE(controlpanel::Control_Panel->LastError);
  EXPECT_EQ(controlpanel::Control_Panel->LastError->from, 2u);
  EXPECT_EQ(controlpanel::Control_Panel->LastError->length, 4u);
  // As a classic text that does not compile: white, the axes, and the first progress mark.
  EXPECT_EQ(p.pixels, Draw(Window("(x"), false).pixels);

  Draw(Window("y=sin(x)"), true);
  EXPECT_FALSE(controlpanel::Control_Panel->LastError);
}

// A kept curve keeps the mode it was kept in; a family of relations draws each member.
TEST_F(RelationScan, KeptRelationsAndFamilies) {
  TPanelInputs inputs = Window("x^2+y^2<1");
  inputs.also = {"y=x"};
  const TPicture kept = Draw(inputs, true);
  EXPECT_TRUE(kept.errors.empty());
  EXPECT_EQ(kept.Count(kRegion) > 0, true);
  EXPECT_EQ(kept.Count(kBlue), 0u);  // the kept line is in its own colour

  TPanelInputs family = Window("y < t x");
  family.family = controlpanel::TSweep{.letter = 'T', .low = -1, .high = 1, .count = 3};
  const TPicture members = Draw(family, true);
  EXPECT_TRUE(members.errors.empty());
  EXPECT_EQ(members.Count(kRegion), 0u);  // each member's region is in the member's tint
  EXPECT_GT(members.Count(kWhite), 0u);
}

}  // namespace
