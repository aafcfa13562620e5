#include "LineEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

#include "Controls.h"
#include "PastedText.h"

namespace platform::qt {
namespace {

QString FirstLineOf(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view line = FirstLine(std::string_view(utf8.constData(), utf8.size()));
  return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

}  // namespace

QAction* TLineEdit::PasteAction(const QWidget& menu) {
  // Newer Qt names its standard actions; older Qt is known by the Paste key in the text, which
  // Qt writes after a tab whatever the language.
  const QString key = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString();
  for (QAction* action : menu.actions())
    if (action->objectName() == QLatin1String("edit-paste") ||
        (!action->isSeparator() && action->text().endsWith(key)))
      return action;
  return nullptr;
}

void TLineEdit::ShowReadAs(const std::string& read_as) {
  if (read_as.empty()) {
    setPalette(QPalette());  // no role of its own: the style's again
    setToolTip(QString());
    return;
  }
  QPalette tinted = palette();
  tinted.setColor(QPalette::Base,
                  QColor(kReadAsTint.rgbRed, kReadAsTint.rgbGreen, kReadAsTint.rgbBlue));
  setPalette(tinted);
  setToolTip(QString::fromStdString(ReadAsTip(read_as)));
}

void TLineEdit::PasteFirstLine(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString text = QGuiApplication::clipboard()->text(mode);
  // insert() replaces the selection and reports the change as the user's edit.
  if (!text.isEmpty()) insert(FirstLineOf(text));
}

void TLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste) {
    PasteFirstLine();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection where the window system has one (X11).
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      !isReadOnly()) {
    deselect();
    PasteFirstLine(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Its Paste is rewired to keep the first line.
  if (QAction* paste = PasteAction(*menu)) {
    paste->disconnect(this);  // from the box only; the menu keeps its own connections
    connect(paste, &QAction::triggered, this, [this] { PasteFirstLine(); });
  }
  menu->popup(event->globalPos());
}

void TLineEdit::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  if (dropped == nullptr || !dropped->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData first_line;
  first_line.setText(FirstLineOf(dropped->text()));
  QDropEvent kept(event->position(), event->possibleActions(), &first_line, event->buttons(),
                  event->modifiers(), event->type());
  kept.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&kept);
  event->setDropAction(kept.dropAction());
  event->setAccepted(kept.isAccepted());
}

}  // namespace platform::qt
