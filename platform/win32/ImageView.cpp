#include "ImageView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dpi.h"
#include "Win32Backend.h"

namespace platform::win32 {
namespace {

static_assert(sizeof(TRGBQuad) == sizeof(RGBQUAD), "the colour table is passed as it is");

// DIB rows start on 4-byte boundaries.
constexpr int kDibRowAlignment = 4;

}  // namespace

// Every pixel written since the last look counts, through the canvas or straight into the
// rows: the screen must never keep a picture the bitmap no longer holds (a Start that fills the
// plane white and then fails draws nothing through the canvas).
void TImageView::ScheduleChanges(bool paced) {
  const TBitmap* bitmap = image_.Picture.Bitmap();
  if (bitmap == nullptr) return;
  const TBitmap::TArea area = bitmap->Touched();
  if (area.right <= area.left || area.bottom <= area.top) return;
  const ULONGLONG now = GetTickCount64();
  if (paced && now - last_repaint_ < kRefreshMs) return;
  last_repaint_ = now;
  const RECT rect = OnScreen(area);
  InvalidateRect(window_, &rect, FALSE);
}

RECT TImageView::OnScreen(const TBitmap::TArea& area) const {
  // On a scaled screen a pixel's block may start and end between screen pixels.
  const double scale = double(DpiOf(window_)) / kLayoutDpi;
  return {int(std::floor(area.left * scale)) - 1, int(std::floor(area.top * scale)) - 1,
          int(std::ceil(area.right * scale)) + 1, int(std::ceil(area.bottom * scale)) + 1};
}

void TImageView::UpdateHeader(const TBitmap& bitmap) {
  BITMAPINFOHEADER& header = dib_.header;
  if (header.biWidth == bitmap.Width() && header.biHeight == -bitmap.Height() &&
      table_ == bitmap.ColorTable())
    return;
  header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = bitmap.Width();
  header.biHeight = -bitmap.Height();  // row 0 at the top, as the bitmap keeps them
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biClrUsed = 256;
  table_ = bitmap.ColorTable();
  std::memcpy(dib_.colours, table_.data(), sizeof(dib_.colours));
}

void TImageView::Paint(HDC dc, const RECT& painted) {
  RECT client;
  GetClientRect(window_, &client);
  TBitmap* bitmap = image_.Picture.Bitmap();
  if (bitmap == nullptr || bitmap->Width() == 0 || bitmap->Height() == 0) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  const TBitmap& pixels = *bitmap;
  // This paint shows every pixel as it is now; those written outside it still owe the screen a
  // repaint.
  if (const TBitmap::TArea area = bitmap->TakeTouched(); area.right > area.left) {
    const RECT touched = OnScreen(area);
    RECT outside;
    if (SubtractRect(&outside, &touched, &painted)) InvalidateRect(window_, &touched, FALSE);
  }
  UpdateHeader(pixels);
  const int width = pixels.Width(), height = pixels.Height();
  const std::uint8_t* rows = pixels.ScanLine(0);
  if (width % kDibRowAlignment != 0) {
    const int stride = (width + kDibRowAlignment - 1) / kDibRowAlignment * kDibRowAlignment;
    padded_.assign(std::size_t(stride) * std::size_t(height), 0);
    for (int row = 0; row < height; ++row)
      std::copy_n(pixels.ScanLine(row), width, padded_.data() + std::size_t(row) * stride);
    rows = padded_.data();
  }
  const UINT dpi = DpiOf(window_);
  const int shown_width = Scaled(width, dpi), shown_height = Scaled(height, dpi);
  // Each source pixel becomes a block of its own colour: no blending of neighbours.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, shown_width, shown_height, 0, 0, width, height, rows,
                reinterpret_cast<const BITMAPINFO*>(&dib_), DIB_RGB_COLORS, SRCCOPY);
  // Whatever the window shows beyond the picture is white, as the plane's background.
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (client.right > shown_width) {
    RECT right{shown_width, 0, client.right, client.bottom};
    FillRect(dc, &right, white);
  }
  if (client.bottom > shown_height) {
    RECT below{0, shown_height, std::min<LONG>(client.right, shown_width), client.bottom};
    FillRect(dc, &below, white);
  }
  if (addition_ != nullptr) addition_->PaintOver(dc);
}

}  // namespace platform::win32
