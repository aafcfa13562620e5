/*
 * Makes the process aware of screen scaling and converts layout lengths to a monitor's pixels.
 * Functions that the running Windows may lack are looked up in user32 by name, and where the
 * lookup gives null or the call fails, an older call takes over with one scale for the whole
 * system. DeclareDpiAware has to come first, as Windows reports DPI according to the process's
 * awareness.
 */
#include "Dpi.h"

namespace platform::win32 {
namespace {

// Loaded by name: each appeared in a later Windows than the oldest that runs this program.
template <class TFunction>
TFunction User32(const char* name) {
  return reinterpret_cast<TFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

using TSetContext = BOOL(WINAPI*)(HANDLE);
using TDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

}  // namespace

void DeclareDpiAware() {
  if (const auto set_context = User32<TSetContext>("SetProcessDpiAwarenessContext")) {
    if (set_context(kPerMonitorV2) || set_context(kPerMonitor)) return;
    // Already declared, by the program's manifest: nothing may lower it.
    if (GetLastError() == ERROR_ACCESS_DENIED) return;
  }
  SetProcessDPIAware();
}

UINT DpiOf(HWND window) {
  static const auto dpi_for_window = User32<TDpiForWindow>("GetDpiForWindow");
  if (window != nullptr && dpi_for_window != nullptr) {
    if (const UINT dpi = dpi_for_window(window); dpi != 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : kLayoutDpi;
}

int Scaled(int length, UINT dpi) {
  // MulDiv rounds to the nearest pixel and multiplies in 64 bits: 21 at 144 dpi is 31.5, giving
  // 32.
  return MulDiv(length, int(dpi), int(kLayoutDpi));
}

RECT OuterRect(int client_width, int client_height, DWORD style, DWORD ex_style, UINT dpi) {
  static const auto adjust_for_dpi = User32<TAdjustForDpi>("AdjustWindowRectExForDpi");
  // The client area starts at 0,0, so the frame gives a negative left and top; the size is the
  // difference of the edges.
  RECT rect{0, 0, client_width, client_height};
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&rect, style, FALSE, ex_style, dpi))
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  return rect;
}

}  // namespace platform::win32
