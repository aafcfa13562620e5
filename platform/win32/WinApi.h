// The Windows API for this backend's files: windows.h without its colour macros, which would
// rewrite the platform's own RGB and GetRValue functions (Graphics.h). Include this instead of
// windows.h.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
