// The program entry on Windows: the command line, the application over the Win32 API, the
// control panel (whose creation makes the plane, so the plane becomes the main window), the
// plane's additions, then the event loop.
#include <string>

#include "Application.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "PlaneInteraction.h"
#include "PlaneParts.h"
#include "ProgramStart.h"
#include "WideText.h"
#include "Win32Backend.h"

namespace {

// A window program has no console of its own: what it prints goes where its output was sent
// (a pipe or a file gets UTF-8), or else to the console it was started from, as UTF-16 text so
// that every character reads whatever the console's code page.
void Print(DWORD stream, const std::string& text) {
  HANDLE handle = GetStdHandle(stream);
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
    handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = platform::windows::WideFromUtf8(text);
    WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const platform::TProgramArguments arguments(argc, argv);
  controlpanel::TCommandLine line;
  const auto program = controlpanel::TProgram::Window;
  if (const auto error =
          controlpanel::ParseCommandLine(program, arguments.Count(), arguments.Values(), line)) {
    Print(STD_ERROR_HANDLE, "implicit-curve: " + *error + "\n\n" + controlpanel::Usage(program));
    return 2;
  }
  if (line.help) {
    Print(STD_OUTPUT_HANDLE, controlpanel::Usage(program));
    return 0;
  }
  if (line.version) {
    Print(STD_OUTPUT_HANDLE, "implicit-curve " IMPLICIT_CURVE_VERSION "\n");
    return 0;
  }

  auto owned_backend = std::make_unique<platform::win32::TWin32Backend>();
  platform::win32::TWin32Backend& backend = *owned_backend;
  platform::Application = new platform::TApplication(std::move(owned_backend));
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  // Return in any of the panel's boxes presses Start.
  backend.SetDefaultButton(panel, panel.Button1);
  platform::win32::TPlaneInteraction interaction(backend, controlpanel::PlaneParts());
  controlpanel::TypeIntoPanel(line.inputs, panel);
  if (line.parameters) interaction.OpenParameters();
  if (line.start) {
    // Clicked like the user's first click, so the drawing runs from the event loop as usual.
    platform::TButton& start = panel.Button1;
    const HWND button = platform::win32::WindowOf(start);
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }
  platform::Application->Run();
  platform::Application->Halt(0);
}
