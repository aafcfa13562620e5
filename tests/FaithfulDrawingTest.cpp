// Start in the faithful mode, through the panel as the programs press it: its colours, the
// progress line, the error boxes it shares with the scan, and what it does differently (an
// undefined point does not stop it; an overflow leaves pixels undecided, never curve).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "Render.h"

namespace headless {
namespace {

using controlpanel::TPanelInputs;

TPanelInputs Faithful(const char* equation, const char* low, const char* high) {
  TPanelInputs inputs;
  inputs.equation = equation;
  inputs.x1 = inputs.y1 = low;
  inputs.x2 = inputs.y2 = high;
  inputs.axes = false;
  inputs.faithful = true;
  return inputs;
}

constexpr int kSide = 100;

int Count(const platform::TBitmap& bitmap, std::uint8_t index, int from_column = 0) {
  int n = 0;
  for (int r = 0; r < bitmap.Height(); ++r)
    for (int c = from_column; c < bitmap.Width(); ++c) n += bitmap.ScanLine(r)[c] == index;
  return n;
}

TEST(FaithfulDrawing, LightBlueIsAColourOfThePlane) {
  const TRenderResult result = RenderPlane(Faithful("x^2+y^2-1", "-2", "2"), 1, kSide);
  const platform::TRGBQuad light = result.bitmap->ColorTable()[graph2d::kIndexLightBlue];
  EXPECT_EQ(light, (platform::TRGBQuad{255, 204, 153, 0}));
  EXPECT_EQ(result.bitmap->NearestIndex(platform::RGB(153, 204, 255)), graph2d::kIndexLightBlue);
}

TEST(FaithfulDrawing, DrawsProvenCurveAndProgressAlongTheTop) {
  const TRenderResult result = RenderPlane(Faithful("x^2+y^2-1", "-2", "2"), 2, kSide);
  ASSERT_EQ(result.error, "");
  const platform::TBitmap& bitmap = *result.bitmap;
  std::set<int> used;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) used.insert(bitmap.ScanLine(r)[c]);
  EXPECT_EQ(used, (std::set<int>{graph2d::kIndexRed, graph2d::kIndexBlue, graph2d::kIndexWhite}));
  for (int c = 0; c < kSide; ++c) {
    EXPECT_EQ(bitmap.ScanLine(0)[c], graph2d::kIndexRed);
    EXPECT_EQ(bitmap.ScanLine(1)[c], graph2d::kIndexRed);
  }
}

TEST(FaithfulDrawing, UndefinedPointsAreNoCurveAndStopNothing) {
  // The scan stops at x = 0 with "Dělení nulou"; 1/x = 0 has no point at all.
  const TRenderResult result = RenderPlane(Faithful("1/x", "-250", "250"), 1, kSide);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(Count(*result.bitmap, graph2d::kIndexBlue), 0);
  const TRenderResult log = RenderPlane(Faithful("ln(x)-y", "-3", "-1"), 1, kSide);
  EXPECT_EQ(log.error, "");
  EXPECT_EQ(Count(*log.bitmap, graph2d::kIndexWhite), kSide * (kSide - 2));
}

TEST(FaithfulDrawing, ErrorsOfTheEquationShowTheirBoxAsTheScanDoes) {
  const struct {
    const char* equation;
    std::string_view message;
  } cases[] = {{"(x", graph2d::kBadExpression},
               {"1..2*x", graph2d::kBadNumber},
               {"2x", graph2d::kEvalBadExpression},
               {"x+", graph2d::kEvalBadExpression}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.equation);
    const TRenderResult result = RenderPlane(Faithful(test.equation, "-2", "2"), 1, kSide);
    EXPECT_EQ(result.error, test.message);
    EXPECT_EQ(Count(*result.bitmap, graph2d::kIndexRed), 2);
    EXPECT_EQ(result.bitmap->ScanLine(0)[0], graph2d::kIndexRed);
    EXPECT_EQ(result.bitmap->ScanLine(1)[0], graph2d::kIndexRed);
  }
}

TEST(FaithfulDrawing, OverflowIsUndecidedNeverCurve) {
  // exp(1000 x) passes the largest double from x = 0.7098 on; the curve itself is at x = 0.0007.
  const TRenderResult result = RenderPlane(Faithful("exp(1000*x)-2", "-1", "1"), 1, kSide);
  EXPECT_EQ(result.error, "");
  constexpr int kFirstOverflowing = 86;  // the column centred on x = 0.72
  EXPECT_EQ(Count(*result.bitmap, graph2d::kIndexBlue, kFirstOverflowing), 0);
  // The progress line goes first and the pixels over it, as the scan's points do.
  EXPECT_EQ(Count(*result.bitmap, graph2d::kIndexLightBlue, kFirstOverflowing),
            (kSide - kFirstOverflowing) * kSide);
  EXPECT_GT(Count(*result.bitmap, graph2d::kIndexBlue), 0);
}

std::vector<std::uint8_t> Pixels(const platform::TBitmap& bitmap) {
  std::vector<std::uint8_t> pixels;
  for (int r = 0; r < bitmap.Height(); ++r)
    pixels.insert(pixels.end(), bitmap.ScanLine(r), bitmap.ScanLine(r) + bitmap.Width());
  return pixels;
}

// A Start while the drawing lets events through draws the new inputs at once; the drawing it
// interrupted then ends without painting over them.
TEST(FaithfulDrawing, AStartDuringTheDrawingDrawsAnewAndThisOneEnds) {
  const TPanelInputs second = Faithful("x-y", "-1", "3");
  const std::vector<std::uint8_t> expected = Pixels(*RenderPlane(second, 1, kSide).bitmap);
  auto& backend = static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
  constexpr int kStartAtRound = 3;
  int rounds = 0;
  backend.OnProcessMessages = [&] {
    if (++rounds != kStartAtRound) return;
    TypeIntoPanel(second, *controlpanel::Control_Panel);
    controlpanel::Control_Panel->Button1.Click();
  };
  const TRenderResult result = RenderPlane(Faithful("x^2+y^2-1", "-2", "2"), 1, kSide);
  backend.OnProcessMessages = nullptr;
  EXPECT_GT(rounds, kStartAtRound);
  EXPECT_EQ(result.error, "");
  EXPECT_TRUE(Pixels(*result.bitmap) == expected);
}

}  // namespace
}  // namespace headless
