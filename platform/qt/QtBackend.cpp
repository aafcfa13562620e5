#include "QtBackend.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "BusyFeedback.h"
#include "ErrorBox.h"
#include "LineEdit.h"

namespace platform::qt {
namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QFont ToQFont(const TControlFont& font) {
  // The layout names Windows bitmap fonts; the nearest look here is a plain sans-serif at
  // the same pixel height.
  QFont qfont(QStringLiteral("DejaVu Sans"));
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setPixelSize(std::max(font.Height, 1));
  return qfont;
}

// A label's text must be readable whole within its box: where the sans-serif at the layout's
// height runs wider than the box (it is wider than the fonts the layout was drawn with), it
// steps down in size until it fits.
QFont FittedFont(const TControlFont& font, const QString& text, int width) {
  QFont qfont = ToQFont(font);
  while (qfont.pixelSize() > 6 && QFontMetrics(qfont).horizontalAdvance(text) > width)
    qfont.setPixelSize(qfont.pixelSize() - 1);
  return qfont;
}

TQtBackend* backend_instance = nullptr;

// A top-level window for a form.
class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (backend_instance != nullptr && !backend_instance->MayClose(form_)) {
      event->ignore();
      return;
    }
    event->accept();
    form_.VisibilityChangedByUser(false);
    if (backend_instance != nullptr && backend_instance->IsMainForm(form_))
      backend_instance->MainFormClosed();
  }

 private:
  TForm& form_;
};

// Shows the image's palette bitmap through its colour table. The screen colours are kept in
// a copy that follows the bitmap area by area: every pixel written since the last look,
// through the canvas or straight into the rows, is converted before anything is painted, so
// a repaint always shows the bitmap as it is, and costs no more than what changed.
class TImageWidget : public QWidget {
 public:
  TImageWidget(TImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Schedules a repaint of every pixel written since the last look, through the canvas or
  // straight into the rows: the screen must never keep a picture the bitmap no longer holds
  // (a Start that fills the plane white and then fails draws nothing through the canvas).
  // Paced, it waits until a screen refresh has passed since the last repaint: a scan hands
  // out columns far faster than any screen shows them, and every repaint costs the same
  // whatever it shows. What is not repainted yet stays due for the next call.
  void ScheduleChanges(bool paced) {
    if (const QRect area = DueArea(paced); !area.isEmpty()) update(area);
  }

  // Paints every pixel written since the last look, now.
  void PaintChangesNow() {
    if (const QRect area = DueArea(false); !area.isEmpty()) repaint(area);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    TBitmap* bitmap = image_.Picture.Bitmap();
    if (bitmap == nullptr || bitmap->Width() == 0 || bitmap->Height() == 0) {
      painter.fillRect(event->rect(), Qt::white);
      return;
    }
    const QRect whole(0, 0, bitmap->Width(), bitmap->Height());
    if (shown_.size() != whole.size() || table_ != bitmap->ColorTable()) {
      shown_ = QImage(whole.size(), QImage::Format_RGB32);
      table_ = bitmap->ColorTable();
      bitmap->TakeTouched();
      Convert(*bitmap, whole);
    } else {
      const QRect touched = ToRect(bitmap->TakeTouched());
      Convert(*bitmap, touched);
      // Pixels written outside this paint still owe the screen a repaint.
      if (!event->rect().contains(touched)) update(touched);
    }
    const QRect part = event->rect().intersected(whole);
    if (part != event->rect()) painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(part, shown_, part);
  }

 private:
  // What was written since the last look, to be repainted; empty when nothing was or, paced,
  // when the last repaint is less than a screen refresh ago. What it returns counts as
  // repainted from now.
  QRect DueArea(bool paced) {
    const TBitmap* bitmap = image_.Picture.Bitmap();
    if (bitmap == nullptr) return {};
    const QRect area = ToRect(bitmap->Touched());
    if (area.isEmpty()) return {};
    if (paced && last_repaint_.isValid() && last_repaint_.elapsed() < kRefreshMs) return {};
    last_repaint_.start();
    return area;
  }

  static QRect ToRect(const TBitmap::TArea& a) {
    return QRect(a.left, a.top, a.right - a.left, a.bottom - a.top);
  }

  void Convert(const TBitmap& bitmap, const QRect& area) {
    if (area.isEmpty()) return;
    QRgb colours[256];
    for (std::size_t i = 0; i < 256; ++i)
      colours[i] = qRgb(table_[i].rgbRed, table_[i].rgbGreen, table_[i].rgbBlue);
    for (int row = area.top(); row <= area.bottom(); ++row) {
      const std::uint8_t* indices = bitmap.ScanLine(row);
      auto* out = reinterpret_cast<QRgb*>(shown_.scanLine(row));
      for (int col = area.left(); col <= area.right(); ++col) out[col] = colours[indices[col]];
    }
  }

  static constexpr qint64 kRefreshMs = 10;  // faster than the screens that show it

  TImage& image_;
  QElapsedTimer last_repaint_;
  QImage shown_;
  std::array<TRGBQuad, 256> table_{};
};

QWidget* AsWidget(const TControl& control) {
  return static_cast<QWidget*>(control.Peer);
}

}  // namespace

QWidget* PeerOf(const TControl& control) {
  return AsWidget(control);
}

TQtBackend::TQtBackend()
    : gate_([this] { ScheduleChangedImages(); },
            [] {
              if (Application != nullptr && Application->MainForm() != nullptr)
                AsWidget(*Application->MainForm())->close();
            },
            [this] { ShowGateState(); }) {
  backend_instance = this;
  // Closing the panel only hides it; the program ends when its main form closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

TQtBackend::~TQtBackend() {
  if (backend_instance == this) backend_instance = nullptr;
}

// Shows the busy cursor once a drawing has run a moment, and in the plane's title what waits
// for it; both go when the drawing ends.
void TQtBackend::ShowGateState() {
  if (gate_.HandlersRunning() == 0) {
    handler_started_.invalidate();
    ShowBusyCursor(false);
  } else if (!handler_started_.isValid()) {
    handler_started_.start();
  }
  ShowWaitingTitle();
}

void TQtBackend::ShowBusyState() {
  if (gate_.HandlersRunning() > 0 && handler_started_.isValid() &&
      handler_started_.elapsed() >= kBusyCursorDelayMs)
    ShowBusyCursor(true);
}

// One cursor for the whole application: both windows, whatever control is under the pointer.
void TQtBackend::ShowBusyCursor(bool shown) {
  if (shown == busy_cursor_) return;
  busy_cursor_ = shown;
  if (shown)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TQtBackend::ShowWaitingTitle() {
  if (Application == nullptr || Application->MainForm() == nullptr) return;
  const TForm& plane = *Application->MainForm();
  if (QWidget* window = AsWidget(plane))
    window->setWindowTitle(ToQString(
        PlaneTitle(plane.Caption(), modes_, gate_.HasWaitingClicks(), gate_.ClosePending())));
}

void TQtBackend::ShowFaithfulMode(bool on) {
  modes_.faithful = on;
  ShowWaitingTitle();
}

void TQtBackend::ShowRelationMode(bool on) {
  modes_.relations = on;
  ShowWaitingTitle();
}

// While the program waits for a long computation its own event rounds are far apart: events
// are let through here so that Exit and the closing of a window still work at once.
void TQtBackend::ProcessMessagesWhileBusy() {
  if (!gate_.EnterBusy()) return;
  ShowBusyState();
  ScheduleChangedImages(true);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  gate_.LeaveBusy();
}

bool TQtBackend::IsMainForm(const TForm& form) const {
  return Application != nullptr && Application->MainForm() == &form;
}

void SetFixedSizeFrame(QWidget& window) {
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
}

QWidget* TQtBackend::CreatePeer(TControl& control, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (control.Kind()) {
    case TControlKind::Form:
      widget = new TFormWidget(static_cast<TForm&>(control));
      SetFixedSizeFrame(*widget);
      break;
    case TControlKind::Panel:
      widget = new QWidget(parent);
      break;
    case TControlKind::Image: {
      auto& image = static_cast<TImage&>(control);
      widget = new TImageWidget(image, parent);
      images_.push_back(&image);
      break;
    }
    case TControlKind::Button: {
      auto& button = static_cast<TButton&>(control);
      auto* push = new QPushButton(parent);
      // Return and keypad Enter press the focused button, as Space does.
      push->setAutoDefault(true);
      QObject::connect(push, &QPushButton::clicked, push, [this, &button] { Clicked(button); });
      widget = push;
      break;
    }
    case TControlKind::Edit: {
      auto* edit = new TLineEdit(parent);
      edit->setMaxLength(std::numeric_limits<int>::max());  // the boxes have no length limit
      QObject::connect(edit, &QLineEdit::textEdited, edit, [&control, edit](const QString& text) {
        control.TextEditedByUser(text.toUtf8().toStdString());
        static_cast<TEdit&>(control).ReadAsDroppedByUser();
        edit->ShowReadAs({});
      });
      widget = edit;
      break;
    }
    case TControlKind::CheckBox: {
      auto& check = static_cast<TCheckBox&>(control);
      auto* box = new QCheckBox(parent);
      QObject::connect(box, &QCheckBox::toggled, box,
                       [&check](bool checked) { check.CheckedByUser(checked); });
      widget = box;
      break;
    }
    case TControlKind::StaticText: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
  }
  widget->setObjectName(QString::fromStdString(control.Name()));
  control.Peer = widget;
  for (TControl* child : control.Children()) CreatePeer(*child, widget);
  ControlChanged(control);
  return widget;
}

void TQtBackend::FormCreated(TForm& form) {
  // Shown only once its construction is complete, so that the last form built comes up last
  // and keeps the focus.
  constructing_.push_back(&form);
  QWidget* window = CreatePeer(form, nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  ApplyTabOrder(form);
}

void TQtBackend::FormConstructed(TForm& form) {
  std::erase(constructing_, &form);
  TBackend::FormConstructed(form);
}

void TQtBackend::ApplyTabOrder(TForm& form) {
  std::vector<TControl*> focusable;
  for (TControl* child : form.Children()) {
    const TControlKind kind = child->Kind();
    if (kind == TControlKind::Button || kind == TControlKind::Edit ||
        kind == TControlKind::CheckBox)
      focusable.push_back(child);
  }
  std::stable_sort(focusable.begin(), focusable.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  for (std::size_t i = 1; i < focusable.size(); ++i)
    QWidget::setTabOrder(AsWidget(*focusable[i - 1]), AsWidget(*focusable[i]));
}

void TQtBackend::ControlChanged(TControl& control) {
  QWidget* widget = AsWidget(control);
  if (widget == nullptr) return;
  const QString caption = ToQString(control.Caption());
  switch (control.Kind()) {
    case TControlKind::Form: {
      widget->setWindowTitle(caption);
      if (IsMainForm(static_cast<TForm&>(control))) ShowWaitingTitle();
      widget->setFont(ToQFont(control.Font));
      widget->move(control.Left, control.Top);
      widget->setFixedSize(std::max(control.Width - kFormFrameWidth, 0),
                           std::max(control.Height - kFormFrameHeight, 0));
      const bool constructing = std::ranges::find(constructing_, &control) != constructing_.end();
      if (control.Visible() && !widget->isVisible() && !constructing) {
        widget->show();
        widget->raise();
        widget->activateWindow();
        // The first control in tab order takes the focus when the window opens.
        if (QWidget* first = widget->nextInFocusChain(); first != nullptr && first != widget) {
          for (TControl* child : control.Children())
            if (child->TabOrder == 0 && child->Peer != nullptr) AsWidget(*child)->setFocus();
        }
      } else if (!control.Visible() && widget->isVisible()) {
        widget->hide();
      }
      return;
    }
    case TControlKind::Button:
      static_cast<QPushButton*>(widget)->setText(caption);
      break;
    case TControlKind::Edit: {
      auto* edit = static_cast<TLineEdit*>(widget);
      if (edit->text() != caption) edit->setText(caption);
      edit->ShowReadAs(static_cast<TEdit&>(control).ReadAs());
      break;
    }
    case TControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(widget);
      box->setText(caption);
      box->setChecked(static_cast<TCheckBox&>(control).Checked());
      break;
    }
    case TControlKind::StaticText:
      static_cast<QLabel*>(widget)->setText(caption);
      break;
    case TControlKind::Panel:
    case TControlKind::Image:
      break;
  }
  widget->setFont(control.Kind() == TControlKind::StaticText
                      ? FittedFont(control.Font, caption, control.Width)
                      : ToQFont(control.Font));
  widget->setGeometry(control.Left, control.Top, control.Width, control.Height);
  widget->setVisible(control.Visible());
}

void TQtBackend::ScheduleChangedImages(bool paced) {
  for (TImage* image : images_)
    if (auto* widget = static_cast<TImageWidget*>(image->Peer)) widget->ScheduleChanges(paced);
}

void TQtBackend::PaintChangesNow() {
  for (TImage* image : images_)
    if (auto* widget = static_cast<TImageWidget*>(image->Peer)) widget->PaintChangesNow();
}

void TQtBackend::RepaintNow(TImage& image) {
  if (QWidget* widget = AsWidget(image)) widget->repaint();
}

void TQtBackend::ProcessMessages() {
  ShowBusyState();
  ScheduleChangedImages(true);
  gate_.RunWaitingClick();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtBackend::Run(TForm*) {
  QApplication::exec();
}

void TQtBackend::MainFormClosed() {
  QCoreApplication::exit(0);
}

void TQtBackend::ShowError(std::string_view text) {
  ScheduleChangedImages();
  // The box waits for the user, not the program: the busy cursor leaves while it is up, and
  // comes back a moment after it should a drawing go on.
  ShowBusyCursor(false);
  ShowErrorBox(ToQString(text));
  if (gate_.HandlersRunning() > 0) handler_started_.start();
}

void TQtBackend::Halt(int exit_code) {
  // Ends at once, also from inside a scan: no event loop gets to run again.
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace platform::qt
