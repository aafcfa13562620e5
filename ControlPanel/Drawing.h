// What every drawing of Start shares, whether it draws one curve or several layers: the
// progress mark along the top edge, and the palette entries of the layers.
//
// A picture may hold, besides the current curve (blue, undecided light blue), the members of a
// family and kept curves, each in a colour of its own. Their colours go into entries of the
// plane's colour table that a single curve never uses, so a picture without them keeps the
// program's own table entry for entry, and saving the bitmap saves the colours shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Graph2d_256_2005.h"

namespace controlpanel {

// The palette indices one layer draws with.
struct TLayerColours {
  std::uint8_t curve = graph2d::kIndexBlue;           // pixels of the curve
  std::uint8_t undecided = graph2d::kIndexLightBlue;  // the faithful drawing's undecided pixels
  std::uint8_t region = graph2d::kIndexRegion;        // a relation's region, over white only
};

inline constexpr TLayerColours kCurrentCurveColours{};

// Member `member` (0 first) of a family; kept curve `kept` (0 oldest).
TLayerColours FamilyColours(int member);
TLayerColours KeptColours(std::size_t kept);

// Gives the bitmap the program's colour table, with the colours of a family of
// `family_members` (0 for none) and of `kept` kept curves in their entries.
void SetLayerColours(platform::TBitmap& bitmap, int family_members, std::size_t kept);

// Whether some layer drew a pixel of this index.
bool IsLayerIndex(std::uint8_t index);
// Whether some layer drew a pixel of this index as one the faithful drawing left undecided
// (the current curve's light blue, or a family member's or kept curve's own tint).
bool IsUndecidedIndex(std::uint8_t index);

// The progress mark is this many rows high, along the top edge, in the axes' red.
inline constexpr int kProgressRows = 2;

// The progress mark of column `column` along the top edge; it never covers a pixel that an
// earlier layer of the same picture drew, so a picture of layers is the union of its layers. A
// single curve's picture is the one it always was.
void MarkProgress(graph2d::TDraw2D& plane, int column);

}  // namespace controlpanel
