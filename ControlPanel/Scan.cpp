// The curve scan behind "Start".
//
// Column by column from X1, row by row from Y1, F is evaluated at three corners of each cell:
// the point, one step up, one step up and right. A strict sign change along the cell's left
// or top edge marks the point in blue. The running point moves by repeated additions and
// subtractions of the steps, so it drifts by rounding exactly as the sums dictate; nothing is
// recomputed from the column and row numbers.
#include "ControlPanel.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"

namespace controlpanel {
namespace {

using graph2d::Draw2D;
using platform::StoreDouble;

int scan_depth = 0;

class TScanDepth {
 public:
  TScanDepth() { ++scan_depth; }
  ~TScanDepth() { --scan_depth; }
  TScanDepth(const TScanDepth&) = delete;
  TScanDepth& operator=(const TScanDepth&) = delete;
};

// Zeros never form a sign change.
bool OppositeSigns(double a, double b) {
  return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

double Add(double a, double b) {
  return StoreDouble(static_cast<long double>(a) + b);
}
double Subtract(double a, double b) {
  return StoreDouble(static_cast<long double>(a) - b);
}

void Report(std::string_view message) {
  platform::MessageDlg(message, platform::TMsgDlgType::mtError, platform::mbOK, 0);
}

}  // namespace

void TControl_Panel::Construction(platform::TObject*) {
  if (scan_depth >= kMaxNestedScans) return;
  const TScanDepth depth;

  ReadInputs();
  graph2d::TDraw2D& plane = *Draw2D;
  plane.FillPlane(graph2d::kIndexWhite);
  plane.SetWindow(plane.X1, plane.X2, plane.Y1, plane.Y2);
  if (CheckBox1.Checked()) {
    plane.AxisX(plane.X1, plane.X2, 0.0, platform::clRed);
    plane.AxisY(plane.Y1, plane.Y2, 0.0, platform::clRed);
  }
  plane.DX = StoreDouble(
      platform::Divide(static_cast<long double>(plane.X2) - plane.X1, plane.Image1.Width));
  plane.DY = StoreDouble(
      platform::Divide(static_cast<long double>(plane.Y2) - plane.Y1, plane.Image1.Height));
  plane.X = plane.X1;
  std::uint16_t column = 0;

  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(EquationText, message, program);

  // Evaluates at the plane's current point; false (after reporting) when F is undefined.
  const auto evaluate = [&](double& f) {
    f = plane.EvaluatePostfix(program, message);
    if (message.empty()) return true;
    Report(message);
    return false;
  };

  platform::TCanvas& canvas = plane.Image1.Canvas();
  do {
    canvas.SetPixel(column, 0, platform::clRed);
    canvas.SetPixel(column, 1, platform::clRed);
    const double column_start = plane.X;
    plane.Y = plane.Y1;
    do {
      const double row_start = plane.Y;
      double f1, f2, f3;
      if (!evaluate(f1)) return;
      plane.Y = Add(plane.Y, plane.DY);
      if (!evaluate(f2)) return;
      plane.X = Add(plane.X, plane.DX);
      if (!evaluate(f3)) return;
      plane.Y = Subtract(plane.Y, plane.DY);
      plane.X = Subtract(plane.X, plane.DX);
      if (OppositeSigns(f1, f2) || OppositeSigns(f2, f3)) {
        plane.PointA.x = plane.X;
        plane.PointA.y = plane.Y;
        plane.PlotPoint(plane.PointA, graph2d::kIndexBlue);
      }
      plane.Y = Add(plane.Y, plane.DY);
      // A step below the resolution of the running value would leave the loop going round
      // for ever without handling events: stop instead.
      if (!(plane.Y > plane.Y2) && !(plane.Y > row_start)) return Report(graph2d::kStepTooSmall);
    } while (!(plane.Y > plane.Y2));
    platform::Application->ProcessMessages();
    plane.X = Add(plane.X, plane.DX);
    ++column;
    if (!(plane.X > plane.X2) && !(plane.X > column_start)) return Report(graph2d::kStepTooSmall);
  } while (!(plane.X > plane.X2));
}

}  // namespace controlpanel
