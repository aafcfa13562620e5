// 8-bit palette PNG files: the pixels are palette indices, the palette is the colour table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics.h"

namespace platform::picture {

// The bytes of the bitmap's PNG file. Always the same settings, so the same pixels and colour
// table give the same bytes, whoever writes them; on failure returns false with a reason.
bool EncodePalettePng(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& png,
                      std::string& error);

// An animated PNG (APNG) built frame by frame: every frame is the whole picture, of the first
// frame's size, shown delay_ms milliseconds (1 to 65535) and then replaced by the next; it
// plays for ever, with the colour table of the last frame added. Each frame is compressed as it
// comes, so a long animation holds one uncompressed picture at most. Browsers play the file;
// viewers that know only PNG show the first frame.
class TApngEncoder {
 public:
  explicit TApngEncoder(int delay_ms) : delay_ms_(delay_ms) {}

  // On failure returns false with a reason (the frame is not added).
  bool AddFrame(const platform::TBitmap& frame, std::string& error);
  // The file's bytes; false with a reason when there is no frame or the delay is out of range.
  bool Finish(std::vector<std::uint8_t>& png, std::string& error) const;

 private:
  int delay_ms_;
  int width_ = 0, height_ = 0;
  std::uint32_t frames_ = 0;
  std::uint32_t sequence_ = 0;  // fcTL and fdAT chunks share one count
  std::array<platform::TRGBQuad, 256> table_{};
  std::vector<std::uint8_t> chunks_;  // the frames' chunks, in order
};

// Writes the bitmap's PNG file atomically (AtomicFile.h); on failure returns false with a
// reason in error, and an existing file is left as it was.
bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error);

// Reads a palette PNG written as above back into a bitmap of its size.
bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error);

}  // namespace platform::picture
