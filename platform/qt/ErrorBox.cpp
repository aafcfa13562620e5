#include "ErrorBox.h"

#include <QApplication>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace platform::qt {
namespace {

// The frame the window manager puts round a top-level window, as seen on the windows already
// on screen: a window about to be shown has no frame yet to measure.
QMargins FrameOfShownWindows(const QWidget* except) {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == except || !widget->isVisible() || widget->windowHandle() == nullptr) continue;
    if (const QMargins frame = widget->windowHandle()->frameMargins(); !frame.isNull())
      return frame;
  }
  return {};
}

// Qt centres a box without a parent on a guessed frame (up to 40 pixels of caption), and off
// the centre where no frame is found; this box centres its outer rectangle itself once its
// size is known, before it is mapped.
class TCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (event->spontaneous()) return;
    const QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (on == nullptr) return;
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) frame = FrameOfShownWindows(this);
    const QSize outer = size().grownBy(frame);
    const QRect screen_area = on->geometry();
    // The window's own rectangle: the frame has not been measured on this window yet, so a
    // position given with the frame would land on the window itself.
    const QPoint outer_at(screen_area.left() + (screen_area.width() - outer.width()) / 2,
                          screen_area.top() + (screen_area.height() - outer.height()) / 2);
    setGeometry(QRect(outer_at + QPoint(frame.left(), frame.top()), size()));
  }
};

}  // namespace

void ShowErrorBox(const QString& text) {
  TCentredMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace platform::qt
