// 8-bit palette PNG files: the pixels are palette indices, the palette is the colour table.
#pragma once

#include <string>

#include "Graphics.h"

namespace render {

// Writes the bitmap; on failure returns false with a reason in error.
bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error);

// Reads a palette PNG written as above back into a bitmap of its size.
bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error);

}  // namespace render
