// What the offscreen window tests share: the Qt widget behind a control, typing into a box as a
// user would, and the program's windows made as the program makes them.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <memory>

#include "Application.h"
#include "ControlPanel.h"
#include "QtBackend.h"

namespace paneldriver {

template <class TWidget>
TWidget* Peer(const platform::TControl& control) {
  return static_cast<TWidget*>(platform::qt::PeerOf(control));
}

// Replaces the box's text by typing, so that the program sees the changes a user makes.
inline void Type(platform::TEdit& edit, const QString& text) {
  QLineEdit* line = Peer<QLineEdit>(edit);
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Delete);
  QTest::keyClicks(line, text);
}

// The application over Qt with the panel and its plane; needs the QApplication made.
inline void CreateWindows() {
  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
}

}  // namespace paneldriver
