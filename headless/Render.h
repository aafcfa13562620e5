// Drawing the plane without a display: the panel's own Start, run on the headless platform.
#pragma once

#include <optional>
#include <string>

#include "Graphics.h"
#include "PanelInputs.h"

namespace headless {

struct TRenderResult {
  // Empty for a complete drawing, else the text of the first error box.
  std::string error;
  // The plane's bitmap as the drawing left it.
  const platform::TBitmap* bitmap = nullptr;
};

// Creates the headless program (application, panel and plane) on first use, types the
// inputs into the panel and presses Start. Later calls reuse the same program, as a user
// pressing Start again would.
// threads: those that evaluate during the scan, 0 for none (the scan without its speed-up);
// unset, all cores.
// side: the plane becomes side by side pixels first, so the step is the range divided by side;
// unset, the plane keeps its size (the program's own to begin with).
TRenderResult RenderPlane(const controlpanel::TPanelInputs& inputs,
                          std::optional<unsigned> threads = {}, std::optional<int> side = {});

}  // namespace headless
