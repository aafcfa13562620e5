// The family's legend: a small box in the plane's top right corner, one line per member shown
// (its colour and value, and the message of a member that stopped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Graph2d_256_2005.h"

namespace controlpanel {

struct TLegendEntry {
  std::uint8_t colour = 0;
  std::string text;      // "T = 1.5", or "T = 0: Deleni nulou"
  bool stopped = false;  // the member stopped with a message
};

// The legend lists at most this many members: every one that stopped, and as many others,
// evenly spread from the first to the last, as fit.
inline constexpr std::size_t kMaxLegendLines = 16;

// Which entries the legend lists, in order.
std::vector<std::size_t> LegendLines(const std::vector<TLegendEntry>& entries);

// The rectangle the legend covers on the plane, its border included: columns [left, right),
// rows [top, bottom).
struct TLegendBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};
TLegendBox LegendBox(graph2d::TDraw2D& plane, const std::vector<TLegendEntry>& entries);

// Draws the legend over the picture.
void DrawLegend(graph2d::TDraw2D& plane, const std::vector<TLegendEntry>& entries);

// The text with the Czech letters of the messages written without their marks: the plane's
// font has only ASCII.
std::string WithoutDiacritics(std::string_view text);

}  // namespace controlpanel
