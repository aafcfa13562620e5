// Drawing the plane without a display: the panel's own Start, run on the headless platform.
#pragma once

#include <optional>
#include <string>

#include "ControlPanel.h"
#include "Graphics.h"

namespace render {

// The five boxes and the check box of the panel, as a user would fill them in.
struct TPanelInputs {
  std::string equation{controlpanel::kDefaultEquation};
  std::string x1{controlpanel::kDefaultLow};
  std::string x2{controlpanel::kDefaultHigh};
  std::string y1{controlpanel::kDefaultLow};
  std::string y2{controlpanel::kDefaultHigh};
  bool axes = true;
};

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
TRenderResult RenderPlane(const TPanelInputs& inputs, std::optional<unsigned> threads = {});

}  // namespace render
