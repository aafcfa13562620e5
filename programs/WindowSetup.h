// The window program's additions, wired to the panel and the plane: the command line that
// fills the panel in, and the plane's menu, zoom and pointer tip. Used by the program's entry
// and by the window tests, so both run the same wiring.
#pragma once

#include <memory>
#include <string_view>

#include "CommandLine.h"
#include "PlaneInteraction.h"

namespace controlpanel {

// Qt's own command-line options, which QApplication takes out of the command line: the words
// an argument takes (1, or 2 with its value), 0 for any other argument.
int QtOptionWords(std::string_view argument);

// Types the command line's inputs into the panel; with --start, Start is pressed as soon as
// the event loop runs. Needs the panel and the plane made.
void ApplyCommandLine(const controlpanel::TCommandLine& line);

// Return in any of the panel's boxes presses Start, as in a form whose default button it is.
void AttachPanelKeys();

// Gives the plane its menu, shortcuts, zoom and pointer tip, working through the panel's range
// boxes and its Start button.
std::unique_ptr<platform::qt::TPlaneInteraction> AttachPlaneInteraction();

}  // namespace controlpanel
