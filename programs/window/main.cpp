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

int main(int argc, char** argv) {
  // The command line is read before Qt starts, so that --help, --version and a usage error need
  // no display and open no window. Qt's own options (-platform, -style, ...) are left to
  // QApplication, which takes them out.
  controlpanel::TCommandLine line;
  if (const auto status = controlpanel::ReadCommandLine(controlpanel::TProgram::Window, argc, argv,
                                                        line, controlpanel::QtOptionWords))
    return *status;

  platform::qt::ChooseWindowSystem();
  std::optional<platform::qt::TWindowSystemGuard> no_display(
      std::in_place,
      "implicit-curve: no display found to open the windows on; implicit-curve-render draws "
      "the picture without one",
      controlpanel::kExitNoDisplay);
  QApplication qt_application(argc, argv);
  no_display.reset();
  QApplication::setApplicationName(QStringLiteral("implicit-curve"));
  QApplication::setDesktopFileName(QStringLiteral("implicit-curve"));

  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
  controlpanel::AttachPanelKeys();
  const auto interaction = controlpanel::AttachPlaneInteraction();
  controlpanel::ApplyCommandLine(line);
  if (line.parameters) interaction->OpenParameters();
  platform::Application->Run();
  platform::Application->Halt(0);
}
