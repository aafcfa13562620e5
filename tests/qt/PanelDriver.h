// What the offscreen window tests share: the Qt widget behind a control, typing into a box as a
// user would, and the program's windows made as the program makes them.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <memory>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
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

// Compares the plane's bitmap with a golden picture, index by index.
inline ::testing::AssertionResult PlaneEquals(const QImage& golden) {
  const platform::TBitmap& bitmap = *graph2d::Draw2D->Image1.Picture.Bitmap();
  if (golden.format() != QImage::Format_Indexed8 || golden.width() != bitmap.Width() ||
      golden.height() != bitmap.Height())
    return ::testing::AssertionFailure() << "golden picture is not a 500x500 palette image";
  for (int row = 0; row < bitmap.Height(); ++row)
    for (int col = 0; col < bitmap.Width(); ++col)
      if (bitmap.ScanLine(row)[col] != golden.pixelIndex(col, row))
        return ::testing::AssertionFailure()
               << "pixel (" << col << ", " << row << ") is " << int(bitmap.ScanLine(row)[col])
               << ", golden " << golden.pixelIndex(col, row);
  return ::testing::AssertionSuccess();
}

// The application over Qt with the panel and its plane; needs the QApplication made.
inline void CreateWindows() {
  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
}

}  // namespace paneldriver
