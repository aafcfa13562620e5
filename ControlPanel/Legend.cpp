/*
 * Chooses which family members a legend lists, measures their text and paints the box straight
 * into the plane's bitmap as colour indices. One private layout step picks the lines, folds the
 * texts to plain letters and sizes the box. The box query and the drawing both go through it, so
 * they agree as long as the canvas font is the same for both. With no bitmap or no entries nothing
 * is painted and the box is all zeros.
 */
#include "Legend.h"

#include <algorithm>
#include <array>
#include <utility>

namespace controlpanel {
namespace {

constexpr int kMargin = 4;        // between the box and the plane's edges, clear of the progress
constexpr int kPadding = 3;       // inside the box
constexpr int kSwatchWidth = 12;  // the colour sample before each line
constexpr int kSwatchGap = 4;
constexpr int kSwatchInset = 2;  // the sample is this much shorter than a line, above and below
constexpr std::uint8_t kIndexBlack = 0;

struct TFolding {
  std::string_view from;
  char to;
};
// The accented letters of Czech, as UTF-8, and the letter without its mark.
constexpr std::array<TFolding, 30> kFoldings = {{
    {"á", 'a'}, {"č", 'c'}, {"ď", 'd'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ň", 'n'}, {"ó", 'o'},
    {"ř", 'r'}, {"š", 's'}, {"ť", 't'}, {"ú", 'u'}, {"ů", 'u'}, {"ý", 'y'}, {"ž", 'z'}, {"Á", 'A'},
    {"Č", 'C'}, {"Ď", 'D'}, {"É", 'E'}, {"Ě", 'E'}, {"Í", 'I'}, {"Ň", 'N'}, {"Ó", 'O'}, {"Ř", 'R'},
    {"Š", 'S'}, {"Ť", 'T'}, {"Ú", 'U'}, {"Ů", 'U'}, {"Ý", 'Y'}, {"Ž", 'Z'},
}};

// Right and bottom are exclusive. The rectangle is clipped to the bitmap, so a box wider than the
// picture, whose left edge goes negative, loses that part instead of writing outside the rows.
void Fill(platform::TBitmap& bitmap, int left, int top, int right, int bottom, std::uint8_t index) {
  for (int row = std::max(top, 0); row < std::min(bottom, bitmap.Height()); ++row)
    for (int col = std::max(left, 0); col < std::min(right, bitmap.Width()); ++col)
      bitmap.ScanLine(row, col)[col] = index;
}

}  // namespace

std::string WithoutDiacritics(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto folding = std::ranges::find_if(
        kFoldings, [&](const TFolding& f) { return text.substr(i).starts_with(f.from); });
    if (folding != kFoldings.end()) {
      out += folding->to;
      i += folding->from.size();
    } else {
      // A byte that starts no listed letter is copied as it is, so other multi-byte characters
      // pass through unchanged.
      out += text[i++];
    }
  }
  return out;
}

std::vector<std::size_t> LegendLines(const std::vector<TLegendEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<std::size_t> lines;
  if (n <= kMaxLegendLines) {
    for (std::size_t i = 0; i < n; ++i) lines.push_back(i);
    return lines;
  }
  std::vector<std::size_t> stopped;
  for (std::size_t i = 0; i < n; ++i)
    if (entries[i].stopped) stopped.push_back(i);
  // The first and last always; the places left are spread evenly between them.
  const std::size_t spread = kMaxLegendLines - std::min(stopped.size(), kMaxLegendLines - 2);
  // Spread is at least 2, so the divisor is never zero, and the last k gives exactly n - 1. With
  // 20 entries of which only index 7 stopped, spread is 15 and the indices run 0, 1, 2, 4, 5, 6, 8
  // and so on to 19; the next loop then adds 7.
  for (std::size_t k = 0; k < spread; ++k) lines.push_back(k * (n - 1) / (spread - 1));
  for (std::size_t i : stopped)
    if (lines.size() < kMaxLegendLines && std::ranges::find(lines, i) == lines.end())
      lines.push_back(i);
  // Stopped members were appended after the spread ones; sorting puts the lines back in member
  // order.
  std::ranges::sort(lines);
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

namespace {

// texts[k] is the folded text of entry lines[k].
struct TLayout {
  std::vector<std::size_t> lines;
  std::vector<std::string> texts;
  int line_height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // inside the border
};

TLayout Layout(graph2d::TDraw2D& plane, const std::vector<TLegendEntry>& entries) {
  TLayout layout;
  platform::TCanvas& canvas = plane.Image1.Canvas();
  layout.lines = LegendLines(entries);
  int text_width = 0;
  for (std::size_t i : layout.lines) {
    layout.texts.push_back(WithoutDiacritics(entries[i].text));
    text_width = std::max(text_width, canvas.TextWidth(layout.texts.back()));
  }
  layout.line_height = canvas.TextHeight("0");
  const int width = kPadding + kSwatchWidth + kSwatchGap + text_width + kPadding;
  const int height = kPadding + int(layout.lines.size()) * layout.line_height + kPadding;
  // The box is anchored at the right and grows leftwards: a 400 pixel bitmap and a widest text of
  // 60 give right 396, width 82 and left 314.
  layout.right = plane.Image1.Picture.Bitmap()->Width() - kMargin;
  layout.left = layout.right - width;
  layout.top = kMargin;
  layout.bottom = layout.top + height;
  return layout;
}

}  // namespace

TLegendBox LegendBox(graph2d::TDraw2D& plane, const std::vector<TLegendEntry>& entries) {
  if (plane.Image1.Picture.Bitmap() == nullptr || entries.empty()) return {};
  const TLayout layout = Layout(plane, entries);
  return {layout.left - 1, layout.top - 1, layout.right + 1, layout.bottom + 1};
}

void DrawLegend(graph2d::TDraw2D& plane, const std::vector<TLegendEntry>& entries) {
  platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
  if (bitmap == nullptr || entries.empty()) return;
  platform::TCanvas& canvas = plane.Image1.Canvas();
  const TLayout layout = Layout(plane, entries);
  const TLegendBox box = LegendBox(plane, entries);
  // Black goes first over the outer box; the white fill, one pixel smaller on each side, leaves
  // the border.
  Fill(*bitmap, box.left, box.top, box.right, box.bottom, kIndexBlack);
  Fill(*bitmap, layout.left, layout.top, layout.right, layout.bottom, graph2d::kIndexWhite);
  // Kept to be put back at the end, so later text on this canvas keeps its own colours.
  const platform::TFont font = canvas.Font;
  const platform::TBrush brush = canvas.Brush;
  canvas.Font.Color = platform::clBlack;
  canvas.Brush.Color = platform::clWhite;
  for (std::size_t k = 0; k < layout.lines.size(); ++k) {
    const int y = layout.top + kPadding + int(k) * layout.line_height;
    Fill(*bitmap, layout.left + kPadding, y + kSwatchInset, layout.left + kPadding + kSwatchWidth,
         y + layout.line_height - kSwatchInset, entries[layout.lines[k]].colour);
    canvas.TextOut(layout.left + kPadding + kSwatchWidth + kSwatchGap, y, layout.texts[k]);
  }
  canvas.Font = font;
  canvas.Brush = brush;
}

}  // namespace controlpanel
