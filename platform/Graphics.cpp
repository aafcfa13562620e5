/*
 * Keeps the pixels and colour table of an 8-bit palette bitmap and draws lines, text and single
 * pixels into it. A drawing call first turns its RGB colour into a palette index, then writes
 * through Plot or FillRect, which clip to the bitmap and record the changed area. That area grows
 * until TakeTouched hands it over and empties it. The canvas refers back to the bitmap that owns
 * it and keeps a pen position, from which LineTo starts and which it moves.
 */
#include "Graphics.h"

#include <algorithm>
#include <cstdlib>

#include "BitmapFont.h"

namespace platform {
namespace {

// The twenty static colours of the platform's default 256-colour table: ten at the start,
// ten at the end, the last of them white. The entries between are black.
constexpr TRGBQuad Quad(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {.rgbBlue = b, .rgbGreen = g, .rgbRed = r};
}
constexpr TRGBQuad kLowStatic[10] = {Quad(0, 0, 0),      Quad(128, 0, 0),     Quad(0, 128, 0),
                                     Quad(128, 128, 0),  Quad(0, 0, 128),     Quad(128, 0, 128),
                                     Quad(0, 128, 128),  Quad(192, 192, 192), Quad(192, 220, 192),
                                     Quad(166, 202, 240)};
constexpr TRGBQuad kHighStatic[10] = {Quad(255, 251, 240), Quad(160, 160, 164), Quad(128, 128, 128),
                                      Quad(255, 0, 0),     Quad(0, 255, 0),     Quad(255, 255, 0),
                                      Quad(0, 0, 255),     Quad(255, 0, 255),   Quad(0, 255, 255),
                                      Quad(255, 255, 255)};

}  // namespace

TBitmap::TBitmap() : canvas_(new TCanvas(*this)) {}
TBitmap::~TBitmap() {
  delete canvas_;
}

// Rebuilds the table whatever the format; pixels keep their indices, and entries 10 to 245 turn
// black.
void TBitmap::SetPixelFormat(TPixelFormat format) {
  pixel_format_ = format;
  colors_.fill(TRGBQuad{});
  std::copy(std::begin(kLowStatic), std::end(kLowStatic), colors_.begin());
  std::copy(std::begin(kHighStatic), std::end(kHighStatic), colors_.end() - 10);
}

TBitmap::TArea TBitmap::TakeTouched() {
  const TArea area = touched_;
  touched_ = TArea{};
  return area;
}

void TBitmap::SetWidth(int width) {
  Resize(width, height_);
}
void TBitmap::SetHeight(int height) {
  Resize(width_, height);
}

void TBitmap::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // Pixels outside the kept part get index 0. The copy must come before width_ changes, since
  // ScanLine computes row offsets from the old width.
  std::vector<std::uint8_t> resized(std::size_t(width) * std::size_t(height), 0);
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  for (int row = 0; row < keep_h; ++row)
    std::copy_n(ScanLine(row), keep_w, resized.data() + std::size_t(row) * std::size_t(width));
  pixels_.swap(resized);
  width_ = width;
  height_ = height;
  Touch(0, 0, width_, height_);
}

unsigned TBitmap::SetColorTable(unsigned first, unsigned count, const TRGBQuad* entries) {
  if (first >= colors_.size() || entries == nullptr) return 0;
  // The check above keeps the subtraction from wrapping; first 250 with count 10 sets 6 entries.
  count = std::min<unsigned>(count, unsigned(colors_.size()) - first);
  std::copy_n(entries, count, colors_.begin() + first);
  return count;
}

std::uint8_t TBitmap::NearestIndex(TColor color) const {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < int(colors_.size()); ++i) {
    const long dr = colors_[i].rgbRed - r, dg = colors_[i].rgbGreen - g,
               db = colors_[i].rgbBlue - b;
    const long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index among equals, so black gives 0 and not one of
    // the black middle entries.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  return std::uint8_t(best);
}

void TCanvas::Plot(std::int64_t x, std::int64_t y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
  // The two-argument ScanLine marks one pixel as changed but still returns the start of the row,
  // hence the index x.
  bitmap_.ScanLine(int(y), int(x))[x] = index;
}

void TCanvas::FillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                       std::uint8_t index) {
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, bitmap_.Width());
  bottom = std::min<std::int64_t>(bottom, bitmap_.Height());
  // A rectangle wholly beyond the right edge clamps to left > right: nothing to fill.
  if (left >= right) return;
  bitmap_.Touch(left, top, right, bottom);
  for (std::int64_t y = top; y < bottom; ++y) {
    // Marks a pixel already inside the area touched above; the one-argument form would mark the
    // full row.
    std::uint8_t* row = bitmap_.ScanLine(int(y), int(left));
    std::fill(row + left, row + right, index);
  }
}

void TCanvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void TCanvas::LineTo(int x, int y) {
  const std::uint8_t index = bitmap_.NearestIndex(Pen.Color);
  // In 64 bits the differences of two int coordinates cannot overflow.
  const std::int64_t x0 = pen_x_, y0 = pen_y_, x1 = x, y1 = y;
  pen_x_ = x;
  pen_y_ = y;
  if (x0 == x1 && y0 == y1) return;
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major_from = x_major ? x0 : y0;
  const std::int64_t major_delta = x_major ? dx : dy;
  const std::int64_t minor_from = x_major ? y0 : x0;
  const std::int64_t minor_delta = x_major ? dy : dx;
  const std::int64_t step = major_delta > 0 ? 1 : -1;
  const std::int64_t limit = x_major ? bitmap_.Width() : bitmap_.Height();
  // Visit only the part of the major axis that can land in the bitmap, so a line with ends
  // far outside costs no more than one across the bitmap.
  std::int64_t first = 0, last = std::llabs(major_delta) - 1;  // steps from the start
  // Solves 0 <= major_from + step * k < limit for k. With width 100, a line from x = -50 to 200
  // visits k = 50 to 149, which is x = 0 to 99.
  const std::int64_t lo = step > 0 ? -major_from : major_from - (limit - 1);
  const std::int64_t hi = step > 0 ? (limit - 1) - major_from : major_from;
  first = std::max(first, lo);
  last = std::min(last, hi);
  for (std::int64_t k = first; k <= last; ++k) {
    const std::int64_t major = major_from + step * k;
    // The minor coordinate rounded from the exact slope, halves away from the start.
    const __int128 num = __int128(minor_delta) * k * 2 + std::llabs(major_delta);
    const __int128 den = __int128(std::llabs(major_delta)) * 2;
    __int128 minor_offset = num / den;
    // Division truncates towards zero, so an inexact negative quotient is lowered to the floor:
    // with deltas 4 and -3, k = 1 gives -2 / 8, which becomes -1.
    if (num % den != 0 && num < 0) --minor_offset;
    const std::int64_t minor = minor_from + std::int64_t(minor_offset);
    if (x_major)
      Plot(major, minor, index);
    else
      Plot(minor, major, index);
  }
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  Plot(x, y, bitmap_.NearestIndex(color));
}

TColor TCanvas::GetPixel(int x, int y) const {
  // No colour made by RGB equals this value, as RGB leaves the top byte zero.
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return TColor(-1);
  const TRGBQuad& q = bitmap_.ColorTable()[bitmap_.ScanLine(y)[x]];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int TCanvas::TextWidth(std::string_view text) const {
  return platform::TextWidth(text);
}
int TCanvas::TextHeight(std::string_view) const {
  return kFontCellHeight;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const std::uint8_t background = bitmap_.NearestIndex(Brush.Color);
  const std::uint8_t ink = bitmap_.NearestIndex(Font.Color);
  std::int64_t left = x;
  FillRect(left, y, left + TextWidth(text), std::int64_t(y) + kFontCellHeight, background);
  for (char c : text) {
    const TGlyph& glyph = GlyphFor(c);
    if (left >= bitmap_.Width()) break;
    // A glyph wholly left of the bitmap is skipped but still advances the position.
    if (left + glyph.width > 0) {
      for (int row = 0; row < kFontCellHeight; ++row) {
        // The lowest bit of a glyph row is its leftmost column.
        for (int col = 0; col < glyph.width; ++col)
          if (glyph.rows[row] >> col & 1u) Plot(left + col, std::int64_t(y) + row, ink);
      }
    }
    left += glyph.width;
  }
}

}  // namespace platform
