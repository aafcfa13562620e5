/*
 * Connects the command line and the keyboard to the Qt widgets behind the panel's controls.
 * QtOptionWords looks only at text, so it can run before Qt starts; the other functions need the
 * panel made. Return in a box and --start both end in a click of the same button, so drawing
 * begins the same way from either.
 */
#include "WindowSetup.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

#include "ControlPanel.h"
#include "PlaneParts.h"
#include "QtBackend.h"

namespace controlpanel {

int QtOptionWords(std::string_view argument) {
  // As QGuiApplication and QApplication read them; Qt takes "--name" as "-name" too.
  static constexpr std::string_view kWithValue[] = {
      "platform",        "platformpluginpath", "platformtheme", "plugin",
      "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
      "display",         "geometry",           "style",         "stylesheet"};
  static constexpr std::string_view kAlone[] = {"reverse", "widgetcount", "nograb", "dograb"};
  // The value sits in the same word, so these count 1: "--style=x" is cut to "style=x" and matches
  // here, while "-style" equals a name in kWithValue and counts 2.
  static constexpr std::string_view kJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};
  if (!argument.starts_with('-')) return 0;
  // A lone "-" becomes empty, matches no name and gives 0.
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  for (std::string_view name : kWithValue)
    if (argument == name) return 2;
  for (std::string_view name : kAlone)
    if (argument == name) return 1;
  for (std::string_view prefix : kJoined)
    if (argument.starts_with(prefix)) return 1;
  return 0;
}

void ApplyCommandLine(const controlpanel::TCommandLine& line) {
  // Typed before the click is queued, so the drawing sees these inputs.
  controlpanel::TypeIntoPanel(line.inputs, *Control_Panel);
  if (!line.start) return;
  // Clicked like the user's first click, so the drawing runs from the event loop as usual.
  auto* start = qobject_cast<QAbstractButton*>(platform::qt::PeerOf(Control_Panel->Button1));
  // With the button as the timer's context, the click is dropped if the button is destroyed first.
  if (start != nullptr) QTimer::singleShot(0, start, &QAbstractButton::click);
}

void AttachPanelKeys() {
  TControl_Panel& panel = *Control_Panel;
  auto* start = qobject_cast<QAbstractButton*>(platform::qt::PeerOf(panel.Button1));
  // A box whose peer is not a QLineEdit is skipped; without a start button no box is connected.
  for (platform::TEdit* box :
       {&panel.EditX1, &panel.EditX2, &panel.EditY1, &panel.EditY2, &panel.EditRov})
    if (auto* line = qobject_cast<QLineEdit*>(platform::qt::PeerOf(*box)); line && start)
      QObject::connect(line, &QLineEdit::returnPressed, start, &QAbstractButton::click);
}

std::unique_ptr<platform::qt::TPlaneInteraction> AttachPlaneInteraction() {
  return std::make_unique<platform::qt::TPlaneInteraction>(PlaneParts());
}

}  // namespace controlpanel
