// Axes: the line, the power-of-ten tick step, the run of ticks, the labels and their places.
//
// Each drawing is checked against a picture built on a second plane from the canvas
// primitives alone, at the pixel positions where the marks and label cells belong, so every
// pixel of line, marks, label cells and glyphs is compared.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

using platform::clRed;
using platform::EFault;
using platform::TFaultKind;

constexpr int kSide = 500;

struct TPix {
  int col, row;
};

struct TLabel {
  TPix at;
  std::string text;
};

struct TTickMark {
  TPix from, to;  // the mark, end pixel left out
  TLabel label;
};

// One axis as it should look, in pixels.
struct TAxisPicture {
  TPix line_from, line_to;
  std::vector<TTickMark> ticks;
  std::vector<TLabel> power;  // drawn after the ticks, in this order
};

// The tick plan of an axis: tick i lies at i * step, for i from first to last.
struct TTickPlan {
  double step;
  std::int32_t exponent;
  std::int64_t first, last;
};

enum class TAxis { X, Y };

const char* Name(TAxis axis) {
  return axis == TAxis::X ? "AxisX" : "AxisY";
}

class AxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plane_.InitPlane(kSide, kSide);
    expected_.InitPlane(kSide, kSide);
  }

  void SetWindow(double x1, double x2, double y1, double y2) {
    plane_.SetWindow(x1, x2, y1, y2);
    expected_.SetWindow(x1, x2, y1, y2);
  }

  void Draw(TAxis axis, double a, double b) {
    if (axis == TAxis::X)
      plane_.AxisX(a, b, 0.0, clRed);
    else
      plane_.AxisY(a, b, 0.0, clRed);
  }

  void DrawExpected(const TAxisPicture& picture) {
    platform::TCanvas& canvas = expected_.Image1.Canvas();
    canvas.Pen.Color = clRed;
    canvas.Font.Color = clRed;
    canvas.Brush.Color = platform::clWhite;
    canvas.MoveTo(picture.line_from.col, picture.line_from.row);
    canvas.LineTo(picture.line_to.col, picture.line_to.row);
    for (const TTickMark& tick : picture.ticks) {
      canvas.MoveTo(tick.from.col, tick.from.row);
      canvas.LineTo(tick.to.col, tick.to.row);
      canvas.TextOut(tick.label.at.col, tick.label.at.row, tick.label.text);
    }
    for (const TLabel& label : picture.power)
      canvas.TextOut(label.at.col, label.at.row, label.text);
  }

  // The layout of an axis at world 0 with the given plan, in the current window: marks 6
  // pixels across the line, the label below right of an x tick and above left of a y tick,
  // "*10" and its raised exponent near the axis's upper end.
  TAxisPicture Layout(TAxis axis, double a, double b, const TTickPlan& plan) {
    const auto px = [&](double x) { return int(expected_.PixelX(x)); };
    const auto py = [&](double y) { return int(expected_.PixelY(y)); };
    TAxisPicture picture;
    const std::string exponent = std::to_string(plan.exponent);
    if (axis == TAxis::X) {
      const int ry = py(0);
      picture.line_from = {px(a), ry};
      picture.line_to = {px(b), ry};
      for (std::int64_t i = plan.first; i <= plan.last; ++i) {
        const int cx = px(double(static_cast<long double>(i) * plan.step));
        picture.ticks.push_back(
            {{cx, ry - 3}, {cx, ry + 3}, {{cx + 3, ry + 5}, std::to_string(i)}});
      }
      picture.power = {{{px(b) - 40, ry + 5}, "*10"}, {{px(b) - 20, ry + 1}, exponent}};
    } else {
      const int cx = px(0);
      picture.line_from = {cx, py(a)};
      picture.line_to = {cx, py(b)};
      for (std::int64_t i = plan.first; i <= plan.last; ++i) {
        const int ry = py(double(static_cast<long double>(i) * plan.step));
        picture.ticks.push_back(
            {{cx - 3, ry}, {cx + 3, ry}, {{cx - 25, ry - 15}, std::to_string(i)}});
      }
      picture.power = {{{cx + 5, py(b) + 10}, "    "},
                       {{cx + 5, py(b) + 10}, "*10"},
                       {{cx + 25, py(b) + 3}, exponent}};
    }
    return picture;
  }

  // The tick indices an x axis shows: its marks are the only red three rows above the line,
  // as its labels all sit below.
  std::vector<std::int64_t> XTicksSeen(double step) {
    const int row = plane_.PixelY(0) - 2;
    std::vector<std::int64_t> seen;
    for (int col = 0; col < kSide; ++col) {
      if (plane_.Image1.Picture.Bitmap()->ScanLine(row)[col] != kIndexRed) continue;
      const long double world = (col - static_cast<long double>(plane_.ShiftX)) / plane_.ScaleX;
      seen.push_back(std::int64_t(std::llround(world / step)));
    }
    return seen;
  }

  void ExpectSamePicture() {
    const platform::TBitmap& got = *plane_.Image1.Picture.Bitmap();
    const platform::TBitmap& want = *expected_.Image1.Picture.Bitmap();
    int wrong = 0;
    std::string first;
    for (int row = 0; row < kSide; ++row) {
      for (int col = 0; col < kSide; ++col) {
        const int g = got.ScanLine(row)[col], w = want.ScanLine(row)[col];
        if (g == w) continue;
        if (wrong++ == 0)
          first = "(" + std::to_string(col) + ", " + std::to_string(row) + ") holds " +
                  std::to_string(g) + ", expected " + std::to_string(w);
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from the expected axis; first " << first;
  }

  TDraw2D plane_;
  TDraw2D expected_;
};

// The panel's default window: both axes get the step 1 (a hair above it) and ticks -1 and 0.
TEST_F(AxesTest, DefaultWindowAxesPixelByPixel) {
  struct TCase {
    TAxis axis;
    TAxisPicture picture;
  };
  const TCase cases[] = {
      {TAxis::X,
       {{0, 214},
        {500, 214},
        {{{143, 211}, {143, 217}, {{146, 219}, "-1"}}, {{286, 211}, {286, 217}, {{289, 219}, "0"}}},
        {{{460, 219}, "*10"}, {{480, 215}, "0"}}}},
      {TAxis::Y,
       {{286, 500},
        {286, 0},
        {{{283, 357}, {289, 357}, {{261, 342}, "-1"}}, {{283, 214}, {289, 214}, {{261, 199}, "0"}}},
        {{{291, 10}, "    "}, {{291, 10}, "*10"}, {{311, 3}, "0"}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Name(c.axis));
    SetWindow(-2, 1.5, -2, 1.5);
    plane_.FillPlane(kIndexWhite);
    expected_.FillPlane(kIndexWhite);
    Draw(c.axis, -2, 1.5);
    DrawExpected(c.picture);
    ExpectSamePicture();
  }
}

// The step is the first power of ten (drifting slightly upwards as it shrinks) that fits at
// least three times into the range; the first tick is the last multiple at or before the
// start, but never 0, and the ticks stop one step short of the end.
TEST_F(AxesTest, TickStepAndRunFollowTheRange) {
  struct TCase {
    double a, b;
    double window_from, window_to;  // along the axis, wide enough to show every tick
    TTickPlan plan;
  };
  const TCase cases[] = {
      // Exactly 3 units fails the test at step 1, so the step drops to 0.1.
      {-1.5, 1.5, -1.5, 1.5, {0.10000000000000005, -1, -14, 13}},
      {0, 10, -12, 12, {1.0000000000000004, 0, 1, 8}},
      {-10, 10, -12, 12, {1.0000000000000004, 0, -9, 8}},
      {2.5, 10, -12, 12, {1.0000000000000004, 0, 2, 8}},
      {0.5, 10, -12, 12, {1.0000000000000004, 0, 1, 8}},
      {0, 300, -320, 320, {10.000000000000004, 1, 1, 28}},
      {0, 1000, -1200, 1200, {100.00000000000003, 2, 1, 8}},
      // Tick indices near the top of the 32-bit range still count exactly.
      {2e8, 2e8 + 1, 2e8 - 0.5, 2e8 + 1.5, {0.10000000000000005, -1, 1999999999, 2000000008}},
  };
  for (const TCase& c : cases) {
    for (const TAxis axis : {TAxis::X, TAxis::Y}) {
      SCOPED_TRACE(std::string(Name(axis)) + " from " + std::to_string(c.a) + " to " +
                   std::to_string(c.b));
      // Across the axis the window is -1 to 1, so the axis runs through the middle.
      if (axis == TAxis::X)
        SetWindow(c.window_from, c.window_to, -1, 1);
      else
        SetWindow(-1, 1, c.window_from, c.window_to);
      plane_.FillPlane(kIndexWhite);
      expected_.FillPlane(kIndexWhite);
      Draw(axis, c.a, c.b);
      if (axis == TAxis::X) {
        std::vector<std::int64_t> ticks;
        for (std::int64_t i = c.plan.first; i <= c.plan.last; ++i) ticks.push_back(i);
        EXPECT_EQ(XTicksSeen(c.plan.step), ticks);
      }
      DrawExpected(Layout(axis, c.a, c.b, c.plan));
      ExpectSamePicture();
    }
  }
}

// Axes that cannot be drawn in full: the line is drawn first, so a fault in the tick step
// leaves it standing; an axis too far out in steps keeps only its line.
TEST_F(AxesTest, AxesThatCannotCarryTicks) {
  struct TCase {
    const char* name;
    TAxis axis;
    double x1, x2, y1, y2;
    double a, b;
    std::optional<TFaultKind> fault;
    bool line_drawn;
  };
  const TCase cases[] = {
      {"reversed x", TAxis::X, 1.5, -2, -2, 1.5, 1.5, -2, TFaultKind::DivisionByZero, true},
      {"reversed y", TAxis::Y, -2, 1.5, 1.5, -2, 1.5, -2, TFaultKind::DivisionByZero, true},
      {"equal ends x", TAxis::X, -2, 1.5, -2, 1.5, 1, 1, TFaultKind::InvalidOperation, true},
      {"equal ends y", TAxis::Y, -2, 1.5, -2, 1.5, 1, 1, TFaultKind::InvalidOperation, true},
      {"x beyond the tick index", TAxis::X, 1e10, 1e10 + 1, -1, 1, 1e10, 1e10 + 1, std::nullopt,
       true},
      {"y beyond the tick index", TAxis::Y, -1, 1, -1e10 - 1, -1e10, -1e10 - 1, -1e10, std::nullopt,
       true},
      // The x axis lies 5e9 rows below this window: its row is out of the 32-bit range.
      {"x axis far below", TAxis::X, -2, 1.5, 1e7, 1e7 + 1, -2, 1.5, TFaultKind::InvalidOperation,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    plane_.FillPlane(kIndexWhite);
    expected_.FillPlane(kIndexWhite);
    SetWindow(c.x1, c.x2, c.y1, c.y2);
    try {
      Draw(c.axis, c.a, c.b);
      EXPECT_FALSE(c.fault) << "no fault";
    } catch (const EFault& fault) {
      ASSERT_TRUE(c.fault) << "unexpected fault: " << fault.what();
      EXPECT_EQ(fault.Kind(), *c.fault) << fault.what();
    }
    if (c.line_drawn) {
      TAxisPicture line;
      if (c.axis == TAxis::X) {
        line.line_from = {expected_.PixelX(c.a), expected_.PixelY(0)};
        line.line_to = {expected_.PixelX(c.b), expected_.PixelY(0)};
      } else {
        line.line_from = {expected_.PixelX(0), expected_.PixelY(c.a)};
        line.line_to = {expected_.PixelX(0), expected_.PixelY(c.b)};
      }
      DrawExpected(line);
    }
    ExpectSamePicture();
  }
}

}  // namespace
}  // namespace graph2d
