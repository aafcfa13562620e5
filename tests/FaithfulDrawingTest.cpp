// Start in the faithful mode, through the panel as the programs press it: its colours, the
// progress line, the error boxes it shares with the scan, and what it does differently (an
// undefined point does not stop it; an overflow leaves pixels undecided, never curve); a
// relation drawn faithfully, in each layer's colours.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "Relation.h"
#include "RelationPicture.h"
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

TPanelInputs FaithfulRelation(const char* relation, const char* low, const char* high) {
  TPanelInputs inputs = Faithful(relation, low, high);
  inputs.relations = true;
  return inputs;
}

constexpr int kSide = 100;

std::vector<std::uint8_t> Pixels(const platform::TBitmap& bitmap) {
  std::vector<std::uint8_t> pixels;
  for (int r = 0; r < bitmap.Height(); ++r)
    pixels.insert(pixels.end(), bitmap.ScanLine(r), bitmap.ScanLine(r) + bitmap.Width());
  return pixels;
}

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

// Each pixel in the colour of what the relation's faithful picture proves there: the curve's
// blue, the region's colour, light blue where undecided, and white (or the progress mark's red)
// where proven empty.
TEST(FaithfulDrawing, ARelationShowsWhatItsPictureProves) {
  for (const char* text : {"x^2+y^2 <= 1", "y = x and y = x + 0.0001",
                           "(x > 0 or y > 0) and x^2 + y^2 < 4", "y < 1/x"}) {
    SCOPED_TRACE(text);
    const TRenderResult result = RenderPlane(FaithfulRelation(text, "-2", "2"), 2, kSide);
    ASSERT_EQ(result.error, "");
    faithful::TRelationPicture picture(*relation::ParseRelation(text).relation,
                                       {-2, 2, -2, 2, kSide, kSide});
    faithful::TPoolRunner runner(2);
    faithful::DecideAll(picture, runner);
    std::set<faithful::TRelationKind> kinds;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        const faithful::TRelationKind kind = picture.Kind(c, r);
        kinds.insert(kind);
        const std::uint8_t under = r < 2 ? graph2d::kIndexRed : graph2d::kIndexWhite;
        const std::uint8_t expected =
            kind == faithful::TRelationKind::Curve       ? graph2d::kIndexBlue
            : kind == faithful::TRelationKind::Undecided ? graph2d::kIndexLightBlue
            : kind == faithful::TRelationKind::Region    ? graph2d::kIndexRegion
                                                         : under;
        EXPECT_EQ(result.bitmap->ScanLine(r)[c], expected) << c << ", " << r;
      }
    EXPECT_GT(kinds.size(), 1u);
  }
}

// A region lies over white only, as the scan's does: the axes show through.
TEST(FaithfulDrawing, ARelationsRegionLeavesTheAxesShowing) {
  TPanelInputs disc = FaithfulRelation("x^2+y^2 < 1", "-2", "2");
  disc.axes = true;
  const std::vector<std::uint8_t> drawn = Pixels(*RenderPlane(disc, 2, kSide).bitmap);
  TPanelInputs nothing = disc;
  nothing.equation = "x^2+y^2 < -1";
  const std::vector<std::uint8_t> axes = Pixels(*RenderPlane(nothing, 2, kSide).bitmap);
  int region = 0;
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    if (axes[k] != graph2d::kIndexWhite) {
      EXPECT_EQ(drawn[k], axes[k]) << k;
    }
    region += drawn[k] == graph2d::kIndexRegion;
  }
  EXPECT_GT(region, 500);
}

// Kept relations and a family's members each in their own colours, a region in a paler tint
// than the undecided pixels', so that the two are told apart.
TEST(FaithfulDrawing, KeptRelationsAndFamiliesInTheirOwnColours) {
  TPanelInputs kept = FaithfulRelation("x^2+y^2 < 1", "-2", "2");
  kept.also = {"y <= x and y = x + 0.0001 or y > 1.5"};
  const TRenderResult with_kept = RenderPlane(kept, 2, kSide);
  ASSERT_EQ(with_kept.error, "");
  const controlpanel::TLayerColours own = controlpanel::KeptColours(0);
  EXPECT_GT(Count(*with_kept.bitmap, own.region), 0);
  EXPECT_GT(Count(*with_kept.bitmap, own.undecided), 0);
  EXPECT_GT(Count(*with_kept.bitmap, graph2d::kIndexRegion), 0);
  EXPECT_NE(with_kept.bitmap->ColorTable()[own.region],
            with_kept.bitmap->ColorTable()[own.undecided]);

  TPanelInputs family = FaithfulRelation("y < t x", "-2", "2");
  family.family = controlpanel::TSweep{.letter = 'T', .low = -1, .high = 1, .count = 3};
  const TRenderResult members = RenderPlane(family, 2, kSide);
  ASSERT_EQ(members.error, "");
  EXPECT_EQ(Count(*members.bitmap, graph2d::kIndexRegion), 0);
  for (int m = 0; m < 3; ++m) {
    const controlpanel::TLayerColours colours = controlpanel::FamilyColours(m);
    EXPECT_GT(Count(*members.bitmap, colours.region), 0) << m;
    EXPECT_NE(members.bitmap->ColorTable()[colours.region],
              members.bitmap->ColorTable()[colours.undecided]);
  }
}

// A relation that cannot be read stops as the scan stops on it: its message, its place and
// the same picture.
TEST(FaithfulDrawing, ARelationThatCannotBeReadStopsAsTheScanDoes) {
  for (const char* text : {"y=sinx", "x < (y", "2 3"}) {
    SCOPED_TRACE(text);
    TPanelInputs inputs = FaithfulRelation(text, "-2", "2");
    const TRenderResult faithful = RenderPlane(inputs, 2, kSide);
    const std::vector<std::uint8_t> faithful_pixels = Pixels(*faithful.bitmap);
    inputs.faithful = false;
    const TRenderResult scan = RenderPlane(inputs, 2, kSide);
    EXPECT_NE(faithful.error, "");
    EXPECT_EQ(faithful.errors, scan.errors);
    ASSERT_TRUE(faithful.unread && scan.unread);
    EXPECT_EQ(faithful.unread->from, scan.unread->from);
    EXPECT_EQ(faithful.unread->length, scan.unread->length);
    EXPECT_EQ(faithful_pixels, Pixels(*scan.bitmap));
  }
}

}  // namespace
}  // namespace headless
