// Which of Qt's window-system plugins the program asks for, before Qt starts.
//
// The windows open at fixed places on the screen. X11 lets a program place its windows; a
// Wayland compositor places them itself. In a Wayland session that also offers XWayland
// (DISPLAY set beside WAYLAND_DISPLAY) the program therefore runs as an X11 client, unless the
// user chose a plugin in QT_QPA_PLATFORM; without XWayland it runs natively and the compositor
// places the windows.
#pragma once

#include <string>
#include <vector>

namespace platform::qt {

// The plugin to ask for given these environment values (null or empty: not set); empty when
// Qt's own choice stands.
std::string ChosenPlatform(const char* wayland_display, const char* display,
                           const char* qt_qpa_platform);

// Sets QT_QPA_PLATFORM from the process's environment as ChosenPlatform decides; call it
// before the QApplication is made.
void ChooseWindowSystem();

// Held around the making of the QApplication. Should Qt find no window system to open (no
// display set, or one that cannot be reached), the program prints the given line on standard
// error and ends with the exit status, in place of Qt's abort and its advice to reinstall.
// Qt's messages meanwhile are held back, and passed on when Qt came up.
class TWindowSystemGuard {
 public:
  TWindowSystemGuard(std::string line, int exit_status);
  ~TWindowSystemGuard();
  TWindowSystemGuard(const TWindowSystemGuard&) = delete;
  TWindowSystemGuard& operator=(const TWindowSystemGuard&) = delete;
};

}  // namespace platform::qt
