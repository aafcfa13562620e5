#include "ErrorBox.h"

#include "WideText.h"
#include "WinApi.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

void ShowErrorBox(std::string_view text) {
  // No owner: the system centres the box on the screen; task-modal: every window of the
  // program waits for it.
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"Error",
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace platform::win32
