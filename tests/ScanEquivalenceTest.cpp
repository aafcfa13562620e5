// The scan evaluates each distinct point of a column once, ahead of playing the column back.
// This checks it against the plain loop it stands for: three evaluations per cell, on the
// spot, in order. Pixels, messages, faults and the plane's running fields must all agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlPanel.h"
#include "Decimal.h"
#include "Graph2d_256_2005.h"
#include "Render.h"

namespace {

using graph2d::TDraw2D;
using platform::StoreDouble;

struct TOutcome {
  std::string error;
  std::vector<std::uint8_t> pixels;
  double x, y, point_x, point_y;
};

TOutcome Capture(std::string error) {
  const TDraw2D& plane = *graph2d::Draw2D;
  const platform::TBitmap& bitmap = *plane.Image1.Picture.Bitmap();
  TOutcome o{std::move(error), {}, plane.X, plane.Y, plane.PointA.x, plane.PointA.y};
  for (int row = 0; row < bitmap.Height(); ++row)
    o.pixels.insert(o.pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  return o;
}

bool Opposite(double a, double b) {
  return (a > 0 && b < 0) || (a < 0 && b > 0);
}
double Add(double a, double b) {
  return StoreDouble(static_cast<long double>(a) + b);
}
double Sub(double a, double b) {
  return StoreDouble(static_cast<long double>(a) - b);
}

// The scan as a plain loop. Runs on the plane the real scan just used, after redoing its
// set-up, so that both start from the same picture and fields.
std::string ReferenceScan(const render::TPanelInputs& in) {
  TDraw2D& p = *graph2d::Draw2D;
  try {
    p.X1 = platform::Val(in.x1);
    p.X2 = platform::Val(in.x2);
    p.Y1 = platform::Val(in.y1);
    p.Y2 = platform::Val(in.y2);
    p.FillPlane(graph2d::kIndexWhite);
    p.SetWindow(p.X1, p.X2, p.Y1, p.Y2);
    if (in.axes) {
      p.AxisX(p.X1, p.X2, 0.0, platform::clRed);
      p.AxisY(p.Y1, p.Y2, 0.0, platform::clRed);
    }
    p.DX = StoreDouble((static_cast<long double>(p.X2) - p.X1) / p.Image1.Width);
    p.DY = StoreDouble((static_cast<long double>(p.Y2) - p.Y1) / p.Image1.Height);
    p.X = p.X1;
    std::uint16_t column = 0;
    graph2d::TPostfixProgram program;
    std::string message;
    p.CompilePostfix(in.equation, message, program);
    platform::TCanvas& canvas = p.Image1.Canvas();
    do {
      canvas.SetPixel(column, 0, platform::clRed);
      canvas.SetPixel(column, 1, platform::clRed);
      const double column_start = p.X;
      p.Y = p.Y1;
      do {
        const double row_start = p.Y;
        const double f1 = p.EvaluatePostfix(program, message);
        if (!message.empty()) return message;
        p.Y = Add(p.Y, p.DY);
        const double f2 = p.EvaluatePostfix(program, message);
        if (!message.empty()) return message;
        p.X = Add(p.X, p.DX);
        const double f3 = p.EvaluatePostfix(program, message);
        if (!message.empty()) return message;
        p.Y = Sub(p.Y, p.DY);
        p.X = Sub(p.X, p.DX);
        if (Opposite(f1, f2) || Opposite(f2, f3)) {
          p.PointA.x = p.X;
          p.PointA.y = p.Y;
          p.PlotPoint(p.PointA, graph2d::kIndexBlue);
        }
        p.Y = Add(p.Y, p.DY);
        if (!(p.Y > p.Y2) && !(p.Y > row_start)) return std::string(graph2d::kStepTooSmall);
      } while (!(p.Y > p.Y2));
      p.X = Add(p.X, p.DX);
      ++column;
      if (!(p.X > p.X2) && !(p.X > column_start)) return std::string(graph2d::kStepTooSmall);
    } while (!(p.X > p.X2));
  } catch (const platform::EFault& fault) {
    return fault.what();
  }
  return {};
}

struct TCase {
  const char* equation;
  const char* x1;
  const char* x2;
  const char* y1;
  const char* y2;
  bool axes;
};

// x * 1e300 * y * 1e300, written out: equations have no exponent notation.
const std::string kHugeProduct = "x*1" + std::string(300, '0') + "*y*1" + std::string(300, '0');

TEST(ScanEquivalenceTest, EvaluatingEachPointOnceChangesNothing) {
  const TCase cases[] = {
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "-2", "1.5", "-2", "1.5", true},
      {"x^2+y^2-1", "-1.5", "1.5", "-1.5", "1.5", true},
      {"sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", "-5", "5", "-5", "5", false},
      {"x", "-250", "250", "-2", "1.5", true},
      {"1/x", "-250", "250", "-2", "1.5", true},
      {"1/(x-0.3)+y", "-1", "1", "-1", "1", false},    // stops in the middle of a column
      {"ln(y-0.2)+x", "-1", "1", "-1", "1", false},    // stops in a later row
      {"sqrt(0.5-x)-y", "-1", "1", "-1", "1", false},  // stops at the right-hand corner
      {"tan(x*10)-y", "-1", "1", "-1", "1", true},
      {"x*1e300*y*1e300", "-1", "1", "-1", "1", false},  // overflow fault mid-column
      {"(x-0.25)^-1-y", "-1", "1", "-1", "1", false},
      {"fa(abs(x*10))-y", "-1", "1", "0", "10", false},
      {"x-y", "1.5", "-2", "-2", "1.5", false},                            // reversed x
      {"x-y", "-2", "1.5", "1.5", "-2", false},                            // reversed y
      {"x-y", "0.1", "0.1000000000001", "0.3", "0.3000000000001", false},  // drift at ulps
      {"x+y-20000000000000000", "1e16", "1.0000000000000002e16", "-2", "1.5", false},  // too small
      {"y-10000000000000000", "-2", "1.5", "1e16", "1.0000000000000004e16", false},
      {"x*y", "-1e-310", "1e-310", "-1e-310", "1e-310", false},          // denormal steps
      {"y-x", "-2", "1.5", "1.6e308", "1.7976931348623157e308", false},  // Y + DY overflows
      {"y-1", "1.6e308", "1.7976931348623157e308", "-2", "1.5", false},  // X + DX overflows
      {"(x", "-2", "1.5", "-2", "1.5", true},
      {"x y", "-2", "1.5", "-2", "1.5", false},
      {"x+t", "-3", "3", "-3", "3", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation + std::string(" over ") + c.x1 + ".." + c.x2 + ", " + c.y1 + ".." +
                 c.y2);
    const render::TPanelInputs inputs{c.equation, c.x1, c.x2, c.y1, c.y2, c.axes};
    const TOutcome scan = Capture(render::RenderPlane(inputs).error);
    const TOutcome reference = Capture(ReferenceScan(inputs));
    EXPECT_EQ(scan.error, reference.error);
    EXPECT_EQ(scan.x, reference.x);
    EXPECT_EQ(scan.y, reference.y);
    EXPECT_EQ(scan.point_x, reference.point_x);
    EXPECT_EQ(scan.point_y, reference.point_y);
    EXPECT_TRUE(scan.pixels == reference.pixels) << "the pictures differ";
  }
}

}  // namespace
