// Palette bitmaps and the canvas that draws into them.
//
// The plane's bitmap holds one palette index per pixel. Code that wants speed writes indices
// straight into rows (ScanLine); lines, text and single pixels go through the canvas in RGB
// colours, which are matched to the nearest palette entry and mark the bitmap as changed so
// that whoever shows it knows to repaint.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// The platform's colour value: red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | TColor(g) << 8 | TColor(b) << 16;
}
inline constexpr std::uint8_t GetRValue(TColor c) {
  return c & 0xFF;
}
inline constexpr std::uint8_t GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
inline constexpr std::uint8_t GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}

// One colour-table entry, stored blue, green, red, reserved as in the bitmap format.
struct TRGBQuad {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

enum class TPixelFormat { pfDevice, pf8bit };

class TCanvas;

// An 8-bit palette bitmap: row 0 is the top row, column 0 the leftmost pixel.
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  TPixelFormat PixelFormat() const { return pixel_format_; }
  // A new 8-bit bitmap starts with the default 256-colour table, whose last entry is white.
  void SetPixelFormat(TPixelFormat format);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);

  // Address of the first byte of a row; the caller must pass 0 <= row < Height(). The row
  // counts as rewritten, for whoever shows the bitmap.
  std::uint8_t* ScanLine(int row) {
    Touch(0, row, width_, row + 1);
    return pixels_.data() + std::size_t(row) * std::size_t(width_);
  }
  // The same for a caller that writes just one pixel of the row.
  std::uint8_t* ScanLine(int row, int column) {
    Touch(column, row, std::int64_t(column) + 1, std::int64_t(row) + 1);
    return pixels_.data() + std::size_t(row) * std::size_t(width_);
  }
  const std::uint8_t* ScanLine(int row) const {
    return pixels_.data() + std::size_t(row) * std::size_t(width_);
  }

  const std::array<TRGBQuad, 256>& ColorTable() const { return colors_; }
  // Replaces count entries from first; returns the number set (0 when none could be).
  unsigned SetColorTable(unsigned first, unsigned count, const TRGBQuad* entries);
  // The palette index whose colour lies nearest to the RGB colour (the first of equals).
  std::uint8_t NearestIndex(TColor color) const;

  TCanvas& Canvas() { return *canvas_; }

  // The rectangle of pixels written since a viewer last took it, clipped to the bitmap:
  // columns [left, right), rows [top, bottom); empty when right <= left.
  struct TArea {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  // Inline: a picture's regions touch most of its pixels one by one.
  void Touch(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (left >= right || top >= bottom) return;
    if (touched_.right <= touched_.left) {
      touched_ = {int(left), int(top), int(right), int(bottom)};
      return;
    }
    touched_.left = std::min(touched_.left, int(left));
    touched_.top = std::min(touched_.top, int(top));
    touched_.right = std::max(touched_.right, int(right));
    touched_.bottom = std::max(touched_.bottom, int(bottom));
  }
  TArea Touched() const { return touched_; }
  TArea TakeTouched();

 private:
  void Resize(int width, int height);

  TPixelFormat pixel_format_ = TPixelFormat::pfDevice;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::array<TRGBQuad, 256> colors_{};
  TCanvas* canvas_;
  TArea touched_;
};

struct TPen {
  TColor Color = clBlack;
};
struct TFont {
  TColor Color = clBlack;
};
struct TBrush {
  TColor Color = clWhite;
};

// Draws into one bitmap; everything outside the bitmap is clipped.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  TPen Pen;
  TFont Font;
  TBrush Brush;

  void MoveTo(int x, int y);
  // Covers the start pixel and every pixel up to, not including, the end pixel.
  void LineTo(int x, int y);
  void SetPixel(int x, int y, TColor color);  // the VCL's Pixels[x, y] := color
  TColor GetPixel(int x, int y) const;        // -1 (all bits) outside the bitmap
  // Fills the text's cell with the brush colour, then draws the glyphs in the font colour.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

 private:
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t index);
  void FillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                std::uint8_t index);

  TBitmap& bitmap_;
  int pen_x_ = 0;
  int pen_y_ = 0;
};

}  // namespace platform
