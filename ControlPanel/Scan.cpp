// The curve scan behind "Start".
//
// Column by column from X1, row by row from Y1, F is evaluated at three corners of each cell:
// the point, one step up, one step up and right. A strict sign change along the cell's left
// or top edge marks the point in blue. The running point moves by repeated additions and
// subtractions of the steps, so it drifts by rounding exactly as the sums dictate; nothing is
// recomputed from the column and row numbers. Events are handled after every column.
#include "ColumnScan.h"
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

  platform::TCanvas& canvas = plane.Image1.Canvas();
  const auto mark_progress = [&canvas, &column] {
    canvas.SetPixel(column, 0, platform::clRed);
    canvas.SetPixel(column, 1, platform::clRed);
  };
  // A program that did not compile fails its first evaluation, at the first column's
  // first point.
  if (!message.empty()) {
    mark_progress();
    plane.Y = plane.Y1;
    return Report(message);
  }

  TColumnScan scan(program, plane);
  do {
    mark_progress();
    const double column_start = plane.X;
    if (!scan.Run()) return;
    platform::Application->ProcessMessages();
    plane.X = StoreDouble(static_cast<long double>(plane.X) + plane.DX);
    ++column;
    // As for rows: a step that no longer moves X would never end the scan.
    if (!(plane.X > plane.X2) && !(plane.X > column_start)) return Report(graph2d::kStepTooSmall);
  } while (!(plane.X > plane.X2));
}

}  // namespace controlpanel
