// Drawing the plane without a display: the panel's own Start, run on the headless platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Graphics.h"
#include "PanelInputs.h"
#include "Parameters.h"

namespace headless {

// The relation a drawing stopped on because it could not be read: its text, and the
// characters the message is about, counted as the message counts them.
struct TUnreadRelation {
  std::string text;
  std::size_t from = 0, length = 0;
};

struct TRenderResult {
  // Empty for a complete drawing, else the text of the first error box.
  std::string error;
  // Every error box's text, in order (a family's box names each member that stopped).
  std::vector<std::string> errors;
  // The plane's bitmap as the drawing left it.
  const platform::TBitmap* bitmap = nullptr;
  // Set when the current relation could not be read (its message is the last error).
  std::optional<TUnreadRelation> unread = {};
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

struct TSweepResult {
  // Empty when the animation was made, else why not.
  std::string failure;
  // One line for each frame that stopped on an error, naming its value.
  std::vector<std::string> stopped;
  std::vector<std::uint8_t> apng;
  // Set when the relation could not be read (its message is that of every frame).
  std::optional<TUnreadRelation> unread = {};
};

// The same program draws the sweep of one letter, frame by frame, into an animated PNG.
TSweepResult RenderSweep(const controlpanel::TPanelInputs& inputs,
                         const controlpanel::TSweep& sweep, int delay_ms,
                         std::optional<unsigned> threads = {}, std::optional<int> side = {});

}  // namespace headless
