// The edit box's widget: a QLineEdit that keeps only the first line of a text pasted (keys,
// its context menu, the middle button) or dropped into it, as PastedText.h says why; and that
// shows where the program read its text other than as typed.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <string>

class QAction;

namespace platform::qt {

class TLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  // Pastes the first line of the clipboard's (or the selection's) text at the cursor.
  void PasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);
  // The Paste command of a menu made by createStandardContextMenu; null if it has none.
  static QAction* PasteAction(const QWidget& menu);
  // Shows how the program read the box (TEdit::ReadAs) as a tint and a tip; empty: neither.
  void ShowReadAs(const std::string& read_as);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace platform::qt
