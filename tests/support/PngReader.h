// Reading back the 8-bit palette PNG files the program writes, for the tests that compare
// pictures. It reads any such file another writer makes too (every row filter, any chunking),
// and refuses anything else, a damaged file or one claiming a huge picture, with a reason: never
// a crash, never an allocation beyond the limits.
#pragma once

#include <cstdint>
#include <string>

#include "Graphics.h"

namespace tests {

struct TPngLimits {
  // The most pixels (width times height) read: the renderer's largest picture, 4096 by 4096.
  std::uint64_t largest_pixels = std::uint64_t(4096) * 4096;
  // The longest file read: that picture stored without compression, in small chunks, fits.
  std::uint64_t largest_file_bytes = std::uint64_t(64) << 20;
};

// Reads the palette PNG at path (UTF-8) into a bitmap of its size and its colour table; on
// failure returns false with a reason in error, and the bitmap is unspecified.
bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error,
                    const TPngLimits& limits = {});

}  // namespace tests
