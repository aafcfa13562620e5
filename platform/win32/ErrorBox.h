// The error box: the system's message box, modal for the whole program, captioned "Error",
// with the error icon, the text and one OK button, centred on the screen.
#pragma once

#include <string_view>

namespace platform::win32 {

// Shows the box and returns when the user has closed it.
void ShowErrorBox(std::string_view text);

}  // namespace platform::win32
