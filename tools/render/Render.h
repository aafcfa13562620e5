// Drawing the plane without a display: the panel's own Start, run on the headless platform.
#pragma once

#include <string>

#include "Graphics.h"

namespace render {

// The five boxes and the check box of the panel, as a user would fill them in.
struct TPanelInputs {
  std::string equation = "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2";
  std::string x1 = "-2";
  std::string x2 = "1.5";
  std::string y1 = "-2";
  std::string y2 = "1.5";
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
TRenderResult RenderPlane(const TPanelInputs& inputs);

}  // namespace render
