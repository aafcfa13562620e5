// The plane form, its bitmap and colour table.
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "ColourTable.h"
#include "Graph2d_256_2005.h"

namespace graph2d {

TDraw2D* Draw2D = nullptr;

std::array<platform::TRGBQuad, 256> StandardColourTable() {
  // A 6-level colour cube with red varying fastest, then white to the end.
  std::array<platform::TRGBQuad, 256> table{};
  int red = 0, green = 0, blue = 0;
  for (std::size_t k = 0; k < 216; ++k) {
    table[k] = {.rgbBlue = std::uint8_t(blue),
                .rgbGreen = std::uint8_t(green),
                .rgbRed = std::uint8_t(red)};
    red += 51;
    if (red > 255) {
      red = 0;
      green += 51;
      if (green > 255) {
        green = 0;
        blue += 51;
      }
    }
  }
  for (std::size_t k = 216; k < table.size(); ++k)
    table[k] = {.rgbBlue = 255, .rgbGreen = 255, .rgbRed = 255};
  return table;
}

TDraw2D::TDraw2D() : TForm("Draw2D"), Panel1(this, "Panel1"), Image1(&Panel1, "Image1") {
  SetBounds(311, 91, 508, 527);
  SetCaption("2D Graphic Plane");
  Panel1.SetBounds(0, 0, kPlaneSide, kPlaneSide);
  Panel1.TabOrder = 0;
  Image1.SetBounds(0, 0, kPlaneSide, kPlaneSide);
}

void TDraw2D::InitPlane(int width, int height) {
  Image1.Picture.SetBitmap(std::make_unique<platform::TBitmap>());
  platform::TBitmap& bitmap = *Image1.Picture.Bitmap();
  bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
  Image1.Align = platform::TAlign::alNone;
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);

  const std::array<platform::TRGBQuad, 256> table = StandardColourTable();
  // Entry 255 keeps the default table's white; only the first 255 are written.
  if (bitmap.SetColorTable(0, 255, table.data()) == 0)
    throw std::runtime_error("A Win32 API function failed");

  Image1.SetBounds(Image1.Left, Image1.Top, width, Image1.Height);
  Image1.SetBounds(Image1.Left, Image1.Top, Image1.Width, height);
  FillPlane(kIndexWhite);
  Image1.Repaint();
  SetVisible(true);
}

void TDraw2D::FillPlane(std::uint8_t value) {
  platform::TBitmap* bitmap = Image1.Picture.Bitmap();
  if (bitmap == nullptr) return;
  // The image gives the bounds; the bitmap is never smaller, but never trust that blindly.
  const int rows = std::min(Image1.Height, bitmap->Height());
  const int columns = std::min(Image1.Width, bitmap->Width());
  for (int row = 0; row < rows; ++row) {
    ScanLine = bitmap->ScanLine(row);
    if (columns > 0) std::memset(ScanLine, value, std::size_t(columns));
  }
}

}  // namespace graph2d
