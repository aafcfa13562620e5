// 8-bit palette PNG files: the pixels are palette indices, the palette is the colour table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Graphics.h"

namespace platform::picture {

// The bytes of the bitmap's PNG file. Always the same settings, so the same pixels and colour
// table give the same bytes, whoever writes them; on failure returns false with a reason.
bool EncodePalettePng(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& png,
                      std::string& error);

// The bytes of an animated PNG (APNG) of frames the bitmap's size, each frame's pixels row by
// row, all with the bitmap's colour table: every frame is the whole picture, shown delay_ms
// milliseconds (1 to 65535), replacing the one before; it plays for ever. Browsers play it;
// viewers that know only PNG show the first frame. On failure returns false with a reason.
bool EncodePaletteApng(const platform::TBitmap& shape,
                       const std::vector<std::vector<std::uint8_t>>& frames, int delay_ms,
                       std::vector<std::uint8_t>& png, std::string& error);

// Writes the bitmap's PNG file atomically (AtomicFile.h); on failure returns false with a
// reason in error, and an existing file is left as it was.
bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error);

// Reads a palette PNG written as above back into a bitmap of its size.
bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error);

}  // namespace platform::picture
