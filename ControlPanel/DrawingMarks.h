// What every kind of drawing behind Start shows the user besides its pixels: the error box that
// stops it, and the progress line along the plane's top edge, two pixels high, that grows with
// each column drawn. The scan and the faithful drawing both use these, so the two look alike.
#pragma once

#include <string_view>

#include "Application.h"
#include "Graphics.h"

namespace controlpanel {

// The error box that ends a drawing, with the engine's or the scan's message.
inline void Report(std::string_view message) {
  platform::MessageDlg(message, platform::TMsgDlgType::mtError, platform::mbOK, 0);
}

// Marks a column as reached.
inline void MarkProgress(platform::TCanvas& canvas, int column) {
  canvas.SetPixel(column, 0, platform::clRed);
  canvas.SetPixel(column, 1, platform::clRed);
}

}  // namespace controlpanel
