// The program entry: the command line, the application over Qt, the control panel (whose
// creation makes the plane, so the plane becomes the main window), the plane's additions, then
// the event loop.
#include <QApplication>
#include <cstdio>
#include <optional>

#include "Application.h"
#include "CommandLine.h"
#include "ControlPanel.h"
#include "QtBackend.h"
#include "WindowSetup.h"
#include "WindowSystem.h"

namespace {

// The exit status, as the manual page lists it, when there is no display to open the windows on.
constexpr int kExitNoDisplay = 1;

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before Qt starts, so that --help, --version and a usage error need
  // no display and open no window. Qt's own options (-platform, -style, ...) are left to
  // QApplication, which takes them out.
  controlpanel::TCommandLine line;
  if (const auto error = controlpanel::ParseCommandLine(controlpanel::TProgram::Window, argc, argv,
                                                        line, controlpanel::QtOptionWords)) {
    std::fprintf(stderr, "implicit-curve: %s\n\n%s", error->c_str(),
                 controlpanel::Usage(controlpanel::TProgram::Window).c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(controlpanel::Usage(controlpanel::TProgram::Window).c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::puts("implicit-curve " IMPLICIT_CURVE_VERSION);
    return 0;
  }

  platform::qt::ChooseWindowSystem();
  std::optional<platform::qt::TWindowSystemGuard> no_display(
      std::in_place,
      "implicit-curve: no display found to open the windows on; implicit-curve-render draws "
      "the picture without one",
      kExitNoDisplay);
  QApplication qt_application(argc, argv);
  no_display.reset();
  QApplication::setApplicationName(QStringLiteral("implicit-curve"));
  QApplication::setDesktopFileName(QStringLiteral("implicit-curve"));

  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
  const auto interaction = controlpanel::AttachPlaneInteraction();
  controlpanel::ApplyCommandLine(line);
  platform::Application->Run();
  platform::Application->Halt(0);
}
