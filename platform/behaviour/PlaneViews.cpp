/*
 * Each zoom computes a new view from the one shown and hands it to Apply, which records the
 * current box texts, writes the new ones and presses Start. PreviousView goes back through the
 * same Show, so both redraw by the same path.
 */
#include "PlaneViews.h"

#include <cmath>

#include "Decimal.h"

namespace platform {

TPlaneViews::TPlaneViews(TPlaneParts parts, std::function<void()> press_start)
    : parts_(std::move(parts)), press_start_(std::move(press_start)) {}

// The shown view is also the grid for rounding, as the corners were picked on it. Ends at least 3
// pixels apart, each moved by at most half a pixel, stay at least 2 apart.
TZoomResult TPlaneViews::ZoomTo(TPixelRect rect) {
  TView zoomed;
  const TView shown = parts_.shown();
  return Apply(ZoomIn(shown, parts_.image.Width, parts_.image.Height, rect, zoomed), zoomed, shown);
}

// The exponent is negated so that positive notches shrink the ranges: 2 notches give 0.25, -1
// gives 2. Rounding goes by the new view's pixels, as the old ones could be too coarse after
// several notches.
TZoomResult TPlaneViews::ZoomAt(int col, int row, int notches) {
  TView zoomed;
  const TZoomResult result = ZoomAbout(parts_.shown(), parts_.image.Width, parts_.image.Height, col,
                                       row, std::pow(kWheelZoomFactor, -notches), zoomed);
  return Apply(result, zoomed, zoomed);
}

TZoomResult TPlaneViews::ZoomOut() {
  TView zoomed;
  return Apply(platform::ZoomOut(parts_.shown(), zoomed), zoomed, zoomed);
}

// A refused zoom leaves boxes and history untouched. The texts must be saved before Show
// overwrites them; keeping texts, not numbers, brings back exactly what was typed.
TZoomResult TPlaneViews::Apply(TZoomResult result, const TView& view, const TView& grid) {
  if (result != TZoomResult::Zoomed) return result;
  TTexts before;
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = parts_.ranges[i]->Text();
  history_.push_back(before);
  Show(TextsWithinHalfAPixel(view, grid, parts_.image.Width, parts_.image.Height));
  return result;
}

// Going back adds nothing to the history, so repeated calls walk towards the oldest view.
void TPlaneViews::PreviousView() {
  if (history_.empty()) return;
  const TTexts texts = history_.back();
  history_.pop_back();
  Show(texts);
}

void TPlaneViews::Show(const TTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) parts_.ranges[i]->SetText(texts[i]);
  if (press_start_) press_start_();
}

std::string TPlaneViews::PointerText(int col, int row) const {
  const TView view = parts_.shown();
  if (view.x1 == view.x2 || view.y1 == view.y2) return {};
  const int width = parts_.image.Width, height = parts_.image.Height;
  std::string text = "x = " + ShortestDecimal(WorldAt(view.x1, view.x2, col, width)) +
                     ", y = " + ShortestDecimal(WorldAt(view.y2, view.y1, row, height));
  // The bounds are tested first, so undecided is asked only about pixels inside the image.
  if (parts_.undecided && col >= 0 && row >= 0 && col < width && row < height &&
      parts_.undecided(col, row))
    text += std::string(" (") + kUndecidedTip + ")";
  return text;
}

std::string SaveFailure(std::string_view path, std::string_view reason) {
  return "The picture could not be saved as \"" + std::string(path) + "\": " + std::string(reason) +
         ".";
}

std::string_view ZoomRefusal(TZoomResult result) {
  switch (result) {
    case TZoomResult::Collapsed:
      return "The view cannot get any smaller: a range would be down to a single number.";
    case TZoomResult::TooLarge:
      return "The view cannot get any larger: a range would pass the largest number there is.";
    // Covers Zoomed, TooSmall and NoView.
    default:
      return {};
  }
}

}  // namespace platform
