// Screen scaling. The process declares itself aware of each monitor's scale, so Windows never
// stretches its windows into a blur: the backend scales both windows as a whole itself, the
// layout's pixels counted at 96 dots per inch, and shows the plane's pixels enlarged as blocks.
#pragma once

#include "WinApi.h"

namespace platform::win32 {

inline constexpr UINT kLayoutDpi = 96;  // the dots per inch the layouts were designed at

// Call before any window is made; the program's manifest declares the same, this covers a
// program built without it. Falls back to system-wide awareness on older systems.
void DeclareDpiAware();

// The dots per inch of the monitor the window is on (of the system before it has one).
UINT DpiOf(HWND window);

// A layout length in pixels of a screen at dpi.
int Scaled(int length, UINT dpi);

// The outer rectangle of a window with this style around a client area of the given size.
RECT OuterRect(int client_width, int client_height, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace platform::win32
