// The error box: the system's message box, modal for the whole program, captioned "Error",
// with the error icon, the text and one OK button, centred on the screen.
#pragma once

#include <string_view>

#include "WinApi.h"

namespace platform::win32 {

// Shows the box and returns when the user has closed it. With an owner, the owner is the window
// that the system and the window manager make the active one as the box closes (it stays
// centred on the screen, and modal for the whole program).
void ShowErrorBox(std::string_view text, HWND owner = nullptr);

}  // namespace platform::win32
