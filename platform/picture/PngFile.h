// Writing 8-bit palette PNG files: the pixels are palette indices, the palette is the colour
// table. (Only the tests read them back: tests/support/PngReader.h.)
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

// Writes the bitmap's PNG file atomically (AtomicFile.h); on failure returns false with a
// reason in error, and an existing file is left as it was.
bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error);

}  // namespace platform::picture
