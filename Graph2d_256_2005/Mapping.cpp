// The world-to-pixel mapping and the primitives that draw through it.
//
//   column = Round(ScaleX * x + ShiftX),  row = Round(ShiftY - ScaleY * y)
//
// formed in extended precision from the stored doubles and rounded once to an integer.
#include "Graph2d_256_2005.h"

namespace graph2d {

using platform::Divide;
using platform::StoreDouble;

void TDraw2D::SetWindow(double x1, double x2, double y1, double y2) {
  const long double width = Image1.Width;
  const long double height = Image1.Height;
  // Each field is stored before the next is computed, so a fault leaves the rest as they were.
  ScaleX = StoreDouble(Divide(width, static_cast<long double>(x2) - x1));
  ScaleY = StoreDouble(Divide(height, static_cast<long double>(y2) - y1));
  ShiftX = StoreDouble(-static_cast<long double>(x1) * ScaleX);
  ShiftY = StoreDouble(static_cast<long double>(y2) * ScaleY);
}

std::int32_t TDraw2D::PixelX(double x) const {
  return platform::Round(static_cast<long double>(ScaleX) * x + ShiftX);
}

std::int32_t TDraw2D::PixelY(double y) const {
  return platform::Round(static_cast<long double>(ShiftY) - static_cast<long double>(ScaleY) * y);
}

void TDraw2D::ToPixel(TPlanePoint p, TPixelPoint& pix) const {
  pix.Col = PixelX(p.x);
  pix.Row = PixelY(p.y);
}

void TDraw2D::PutPixel(TPixelPoint pix, std::uint8_t colour) {
  ScanLine = Image1.Picture.Bitmap()->ScanLine(pix.Row, pix.Col);
  ScanLine[pix.Col] = colour;
}

void TDraw2D::PlotPoint(TPlanePoint p, std::uint8_t colour) {
  TPixelPoint pix;
  ToPixel(p, pix);
  if (pix.Col < 0 || pix.Col >= Image1.Width || pix.Row < 0 || pix.Row >= Image1.Height) return;
  PutPixel(pix, colour);
}

void TDraw2D::HorzLine(double x_from, double x_to, double y, platform::TColor colour) {
  PointA.x = x_from;
  PointA.y = y;
  PointB.x = x_to;
  PointB.y = y;
  DrawSegment(PointA, PointB, colour);
}

void TDraw2D::VertLine(double y_from, double y_to, double x, platform::TColor colour) {
  PointA.x = x;
  PointA.y = y_from;
  PointB.x = x;
  PointB.y = y_to;
  DrawSegment(PointA, PointB, colour);
}

void TDraw2D::DrawSegment(TPlanePoint a, TPlanePoint b, platform::TColor colour) {
  platform::TCanvas& canvas = Image1.Canvas();
  canvas.Pen.Color = colour;
  const std::int32_t from_col = PixelX(a.x);
  const std::int32_t from_row = PixelY(a.y);
  canvas.MoveTo(from_col, from_row);
  const std::int32_t to_col = PixelX(b.x);
  const std::int32_t to_row = PixelY(b.y);
  canvas.LineTo(to_col, to_row);
}

}  // namespace graph2d
