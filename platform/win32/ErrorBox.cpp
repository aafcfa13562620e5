#include "ErrorBox.h"

#include "ThreadModal.h"
#include "WideText.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

void ShowErrorBox(std::string_view text, HWND owner) {
  // The system centres the box on the screen; task-modal: every window of the program waits for
  // it, which an owned box is only through the program's own TThreadModal.
  const std::wstring wide = WideFromUtf8(text);
  if (owner == nullptr) {
    MessageBoxW(nullptr, wide.c_str(), L"Error",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    return;
  }
  const TThreadModal modal(owner);
  MessageBoxW(owner, wide.c_str(), L"Error",
              MB_OK | MB_ICONERROR | MB_APPLMODAL | MB_SETFOREGROUND);
}

}  // namespace platform::win32
