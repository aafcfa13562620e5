// The program entry: the application over Qt, the control panel (whose creation makes the
// plane, so the plane becomes the main window), then the event loop.
#include <QApplication>

#include "Application.h"
#include "ControlPanel.h"
#include "QtBackend.h"
#include "WindowSystem.h"

int main(int argc, char** argv) {
  platform::qt::ChooseWindowSystem();
  QApplication qt_application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("implicit-curve"));
  QApplication::setDesktopFileName(QStringLiteral("implicit-curve"));

  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
  platform::Application->Run();
  platform::Application->Halt(0);
}
