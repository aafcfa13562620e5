#include "PlaneParts.h"

#include "ControlPanel.h"
#include "Graph2d_256_2005.h"

namespace controlpanel {

platform::TPlaneParts PlaneParts() {
  TControl_Panel& panel = *Control_Panel;
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  return platform::TPlaneParts{
      .window = plane,
      .panel = panel,
      .image = plane.Image1,
      .ranges = {&panel.EditX1, &panel.EditX2, &panel.EditY1, &panel.EditY2},
      .start = panel.Button1,
      // The fields the latest Start read its ranges into: the drawing on the plane.
      .shown =
          [&plane] {
            return platform::TView{plane.X1, plane.X2, plane.Y1, plane.Y2};
          },
      .faithful = panel.Faithful,
      .undecided =
          [&plane](int col, int row) {
            const platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
            return bitmap != nullptr && col < bitmap->Width() && row < bitmap->Height() &&
                   bitmap->ScanLine(row)[col] == graph2d::kIndexLightBlue;
          },
  };
}

}  // namespace controlpanel
