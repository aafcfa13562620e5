// What the offscreen window tests share: the Qt widget behind a control, typing into a box as a
// user would, and the program's windows made as the program makes them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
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

// Compares what the plane's window shows (its window system's copy, as the screen holds it
// once waiting repaints are done) with the bitmap, pixel by pixel through the colour table.
inline ::testing::AssertionResult ScreenShowsBitmap() {
  QApplication::processEvents();
  const platform::TBitmap& bitmap = *graph2d::Draw2D->Image1.Picture.Bitmap();
  QWidget* image = platform::qt::PeerOf(graph2d::Draw2D->Image1);
  const QPoint at = image->mapTo(image->window(), QPoint(0, 0));
  const QImage shown =
      image->screen()
          ->grabWindow(image->window()->winId(), at.x(), at.y(), bitmap.Width(), bitmap.Height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  if (shown.size() != QSize(bitmap.Width(), bitmap.Height()))
    return ::testing::AssertionFailure() << "the screen's copy of the plane has the wrong size";
  for (int row = 0; row < bitmap.Height(); ++row)
    for (int col = 0; col < bitmap.Width(); ++col) {
      const platform::TRGBQuad& q = bitmap.ColorTable()[bitmap.ScanLine(row)[col]];
      if (shown.pixel(col, row) != qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue))
        return ::testing::AssertionFailure()
               << "the screen shows pixel (" << col << ", " << row << ") as #"
               << QString::number(shown.pixel(col, row) & 0xFFFFFF, 16).toStdString()
               << ", the bitmap holds index " << int(bitmap.ScanLine(row)[col]);
    }
  return ::testing::AssertionSuccess();
}

// The application over Qt with the panel and its plane; needs the QApplication made.
inline void CreateWindows() {
  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
}

}  // namespace paneldriver
