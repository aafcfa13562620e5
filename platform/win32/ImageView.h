// Shows an image's 8-bit palette bitmap in its window: the bitmap's rows go to the screen as
// they are, through a DIB header that carries the bitmap's colour table, so a repaint converts
// nothing. On a scaled screen the picture is enlarged without smoothing, each pixel a block of
// one colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Controls.h"
#include "WinApi.h"

namespace platform::win32 {

class TImageAddition;

class TImageView {
 public:
  TImageView(TImage& image, HWND window) : image_(image), window_(window) {}

  TImage& Image() const { return image_; }
  TImageAddition* Addition() const { return addition_; }
  void SetAddition(TImageAddition* addition) { addition_ = addition; }

  // Schedules a repaint of every pixel written since the last look.
  // Paced, it waits until a screen refresh has passed since the last repaint: a scan hands
  // out columns far faster than any screen shows them. What is not repainted yet stays due
  // for the next call.
  void ScheduleChanges(bool paced);
  // Paints the picture as the bitmap holds it now; painted is the part the system repaints.
  void Paint(HDC dc, const RECT& painted);

 private:
  struct TDibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  };
  void UpdateHeader(const TBitmap& bitmap);
  // The window's pixels that show an area of the bitmap.
  RECT OnScreen(const TBitmap::TArea& area) const;

  static constexpr ULONGLONG kRefreshMs = 10;  // faster than the screens that show it

  TImage& image_;
  HWND window_;
  TImageAddition* addition_ = nullptr;
  ULONGLONG last_repaint_ = 0;
  TDibHeader dib_{};
  std::array<TRGBQuad, 256> table_{};
  std::vector<std::uint8_t> padded_;  // rows widened to whole 4-byte words, for odd widths
};

}  // namespace platform::win32
