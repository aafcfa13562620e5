// The small bitmap font of the axis labels, drawn without any font library at run time.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kFontCellHeight = 13;

// One glyph: its advance width in pixels (the cell width, at most 16) and one 16-bit mask per
// cell row, bit c set when column c (0 = leftmost) of that row is inked.
struct TGlyph {
  std::uint8_t width;
  std::uint16_t rows[kFontCellHeight];
};

const TGlyph& GlyphFor(char c);        // any byte; unknown bytes give '?'
int TextWidth(std::string_view text);  // sum of advance widths

}  // namespace platform
