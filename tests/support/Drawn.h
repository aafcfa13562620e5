// What tests read of a drawing: the panel's inputs for a square window, and the bitmap's pixels
// row by row.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Graphics.h"
#include "PanelInputs.h"

namespace testing_support {

// The equation over x and y both from low to high, axes shown.
inline controlpanel::TPanelInputs SquareWindow(std::string equation, std::string low = "-2",
                                               std::string high = "2") {
  controlpanel::TPanelInputs inputs;
  inputs.equation = std::move(equation);
  inputs.x1 = inputs.y1 = std::move(low);
  inputs.x2 = inputs.y2 = std::move(high);
  return inputs;
}

inline std::vector<std::uint8_t> PixelsOf(const platform::TBitmap& bitmap) {
  std::vector<std::uint8_t> pixels;
  for (int row = 0; row < bitmap.Height(); ++row)
    pixels.insert(pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  return pixels;
}

}  // namespace testing_support
