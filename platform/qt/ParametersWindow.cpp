#include "ParametersWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Application.h"
#include "Decimal.h"
#include "QtBackend.h"

namespace platform::qt {
namespace {

// Between the windows, in pixels.
constexpr int kWindowGap = 8;
// How long a first opening waits for the window manager to frame the panel and the plane, so
// that it is placed clear of their frames; without a window manager it opens after this.
constexpr int kFrameWaitMs = 2000;
// The widths of a row's boxes, in average characters.
constexpr int kValueChars = 7;
constexpr int kEndChars = 3;
constexpr int kSliderMinWidth = 60;
// Room around and between the controls, in pixels: the window fits below the panel.
constexpr int kMarginPixels = 6;
constexpr int kSpacingPixels = 4;
const QString kPlayText = QStringLiteral("\u25b6");  // a right-pointing triangle
const QString kStopText = QStringLiteral("\u25a0");  // a square
constexpr char kWindowTitle[] = "Parameters";
constexpr char kSaveSweepCaption[] = "Save Sweep";
constexpr char kSuggestedSweepName[] = "implicit-curve-sweep.png";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether the window manager has told the window's frame: until then a decorated window's frame
// geometry is its bare client area.
bool Framed(const QWidget* window) {
  return window == nullptr || window->frameGeometry() != window->geometry();
}

// Setting a text moves the cursor to the end, so an equal text is left alone. The modified mark is
// cleared even then, because ShowRows() takes a focused box with that mark for one being typed
// into.
void SetTextKeepingCursor(QLineEdit* box, const std::string& text) {
  const QString shown = FromUtf8(text);
  if (box->text() != shown) box->setText(shown);
  box->setModified(false);
}

}  // namespace

TParametersWindow::TParametersWindow(TParameterLinks links, QWidget* panel, QWidget* plane,
                                     QAbstractButton* start)
    : QWidget(nullptr, Qt::Window),
      links_(links),
      paced_([this] { QTimer::singleShot(0, this, [this] { paced_.Run(); }); },
             [] {
               if (platform::Application != nullptr)
                 platform::Application->Backend().PaintChangesNow();
             },
             [start] {
               if (start != nullptr) start->click();
             }),
      panel_(panel),
      plane_(plane) {
  SetFixedSizeFrame(*this);
  links_.draw = [this] { paced_.Request(); };
  sliders_ = std::make_unique<TParameterSliders>(
      links_, [](std::string_view text) { return platform::Val(text); });
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setAttribute(Qt::WA_QuitOnClose, false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMarginPixels, kMarginPixels, kMarginPixels, kMarginPixels);
  outer->setSpacing(kSpacingPixels);
  auto* bar = new QMenuBar(this);
  sweep_menu_ = bar->addMenu(QStringLiteral("&Animation"));
  // The letters in the rows' order, which may have changed since the menu was last shown.
  connect(sweep_menu_, &QMenu::aboutToShow, this, [this] {
    sweep_menu_->clear();
    for (const TParameterRow& row : sliders_->Rows()) {
      const char letter = row.letter;
      sweep_menu_->addAction(QStringLiteral("Save Sweep of %1\u2026").arg(QChar(letter)), this,
                             [this, letter] { AskSaveSweep(letter); });
    }
  });
  outer->setMenuBar(bar);
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(kSpacingPixels);
  grid_->setVerticalSpacing(kSpacingPixels);
  grid_->setColumnStretch(3, 1);
  outer->addLayout(grid_);
  for (const char letter : links_.letters) MakeRow(letter);
  LayRows();
  ShowRows();

  sweep_timer_ = new QTimer(this);
  sweep_timer_->setInterval(kSweepTickMs);
  connect(sweep_timer_, &QTimer::timeout, this, [this] {
    if (!sliders_->Tick(Now())) sweep_timer_->stop();
    ShowRows();
  });
  clock_.start();
  for (QWidget* window : {panel_, plane_})
    if (window != nullptr) window->installEventFilter(this);
}

TParametersWindow::~TParametersWindow() = default;

// Seconds since the constructor started clock_: 1,500,000,000 ns gives 1.5. Being an elapsed time,
// it does not depend on the time of day.
double TParametersWindow::Now() const {
  return double(clock_.nsecsElapsed()) * 1e-9;
}

void TParametersWindow::MakeRow(char letter) {
  TRowWidgets row;
  row.letter = new QLabel(QString(QChar(letter)), this);
  row.value = new QLineEdit(this);
  row.value->setToolTip(QStringLiteral("The value of %1; Return draws with it").arg(QChar(letter)));
  row.low = new QLineEdit(this);
  row.low->setToolTip(QStringLiteral("The slider's left end"));
  row.high = new QLineEdit(this);
  row.high->setToolTip(QStringLiteral("The slider's right end"));
  // With an average width of 8 pixels, the value box gets (7 + 1) * 8 = 64 and an end box (3 + 1)
  // * 8 = 32.
  const int character = fontMetrics().averageCharWidth();
  // A character's room more than the text, for the box's frame.
  row.value->setFixedWidth((kValueChars + 1) * character);
  row.low->setFixedWidth((kEndChars + 1) * character);
  row.high->setFixedWidth((kEndChars + 1) * character);
  row.slider = new QSlider(Qt::Horizontal, this);
  row.slider->setRange(0, kSliderSteps);
  row.slider->setMinimumWidth(kSliderMinWidth);
  row.slider->setAccessibleName(QStringLiteral("%1 slider").arg(QChar(letter)));
  row.play = new QToolButton(this);
  row.play->setCheckable(true);
  row.play->setText(kPlayText);
  row.play->setToolTip(QStringLiteral("Sweep %1 from end to end and back").arg(QChar(letter)));

  // valueChanged also comes from setValue() in ShowRows(); without the check, showing a value
  // would be handled as a drag of the slider.
  connect(row.slider, &QSlider::valueChanged, this, [this, letter](int position) {
    if (showing_) return;
    sliders_->MoveSlider(letter, position);
    ShowRows();
  });
  connect(row.value, &QLineEdit::returnPressed, this, [this, letter] {
    Show(sliders_->TypeValue(letter, rows_.at(letter).value->text().toStdString()));
    ShowRows();
  });
  for (const bool high : {false, true}) {
    QLineEdit* box = high ? row.high : row.low;
    // The signal comes on Return and also when the box loses the focus, so a text equal to the
    // row's own is dropped here and not taken as a new end.
    connect(box, &QLineEdit::editingFinished, this, [this, letter, high, box] {
      const std::string text = box->text().toStdString();
      const TParameterRow& now = sliders_->Row(letter);
      if (text == (high ? now.high_text : now.low_text)) return;
      Show(sliders_->TypeEnd(letter, high, text));
      ShowRows();
    });
  }
  // Switching a sweep off does not stop the timer here; the next tick that returns false does.
  connect(row.play, &QToolButton::toggled, this, [this, letter](bool on) {
    if (showing_) return;
    sliders_->Play(letter, on, Now());
    if (sliders_->Playing()) sweep_timer_->start();
    ShowRows();
  });
  rows_[letter] = row;
}

// Can be called again after a reorder: adding a widget that is already in the grid moves it to its
// new cell.
void TParametersWindow::LayRows() {
  int line = 0;
  for (const TParameterRow& row : sliders_->Rows()) {
    const TRowWidgets& widgets = rows_.at(row.letter);
    grid_->addWidget(widgets.letter, line, 0);
    grid_->addWidget(widgets.value, line, 1);
    grid_->addWidget(widgets.low, line, 2);
    grid_->addWidget(widgets.slider, line, 3);
    grid_->addWidget(widgets.high, line, 4);
    grid_->addWidget(widgets.play, line, 5);
    ++line;
  }
  // Tab goes down the rows in their order.
  QWidget* previous = nullptr;
  // The chain runs on from row to row: value, low, slider, high and play of the first, then the
  // value box of the second.
  for (const TParameterRow& row : sliders_->Rows()) {
    const TRowWidgets& w = rows_.at(row.letter);
    for (QWidget* next : {static_cast<QWidget*>(w.value), static_cast<QWidget*>(w.low),
                          static_cast<QWidget*>(w.slider), static_cast<QWidget*>(w.high),
                          static_cast<QWidget*>(w.play)}) {
      if (previous != nullptr) setTabOrder(previous, next);
      previous = next;
    }
  }
}

void TParametersWindow::ShowRows() {
  showing_ = true;
  for (const TParameterRow& row : sliders_->Rows()) {
    const TRowWidgets& widgets = rows_.at(row.letter);
    // A box the user is typing into keeps what was typed until it is taken; the slider and a
    // sweep still show their values in it.
    const auto typing = [](QLineEdit* box) { return box->hasFocus() && box->isModified(); };
    // A playing row overwrites even a text being typed, so the box follows the sweep.
    if (!typing(widgets.value) || row.playing) SetTextKeepingCursor(widgets.value, row.value_text);
    if (!typing(widgets.low)) SetTextKeepingCursor(widgets.low, row.low_text);
    if (!typing(widgets.high)) SetTextKeepingCursor(widgets.high, row.high_text);
    // A handle held by the mouse is left where the user has it.
    if (!widgets.slider->isSliderDown()) widgets.slider->setValue(row.position);
    widgets.play->setChecked(row.playing);
    widgets.play->setText(row.playing ? kStopText : kPlayText);
  }
  showing_ = false;
}

void TParametersWindow::Show(const std::optional<std::string>& error) {
  if (error) platform::MessageDlg(*error, platform::TMsgDlgType::mtError, platform::mbOK, 0);
}

// The event still goes on to QWidget, so its usual handling is kept.
bool TParametersWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
    // The equation or the values may have changed meanwhile.
    sliders_->Refresh();
    if (sliders_->Reorder()) LayRows();
    ShowRows();
  }
  return QWidget::event(event);
}

bool TParametersWindow::eventFilter(QObject* watched, QEvent* event) {
  // Each window moves into its frame once the window manager has framed it; its frame may be
  // known a moment before its position is.
  if (open_when_framed_ && event->type() == QEvent::Move) {
    if (watched == panel_) panel_moved_ = Framed(panel_);
    if (watched == plane_) plane_moved_ = Framed(plane_);
    if (panel_moved_ && plane_moved_) Open();
  }
  return QWidget::eventFilter(watched, event);
}

// Each playing row is switched off in the sliders as well as the timer stopped, so no sweep
// resumes by itself when the window is shown again.
void TParametersWindow::hideEvent(QHideEvent* event) {
  for (const TParameterRow& row : sliders_->Rows())
    if (row.playing) sliders_->Play(row.letter, false, Now());
  sweep_timer_->stop();
  ShowRows();
  QWidget::hideEvent(event);
}

void TParametersWindow::Place() {
  // Below the panel, as wide as it may be without reaching the plane.
  adjustSize();
  const QRect panel = panel_ != nullptr ? panel_->frameGeometry() : QRect();
  const QRect plane = plane_ != nullptr ? plane_->frameGeometry() : QRect();
  const int frame_width = frameGeometry().width() - width();
  QPoint at(panel.left(), panel.bottom() + 1 + kWindowGap);
  int room = width() + frame_width;
  if (plane.isValid() && plane.left() > panel.left())
    room = std::min(room, plane.left() - kWindowGap - panel.left());
  if (room - frame_width < minimumSizeHint().width()) {
    // Too narrow beside the plane: below the plane instead, clear of both.
    at = QPoint(plane.left(), std::max(panel.bottom(), plane.bottom()) + 1 + kWindowGap);
  } else {
    resize(room - frame_width, height());
  }
  // Its rows are all made with it, so the size it opens at is its size, as the panel's and the
  // plane's are.
  setFixedSize(size());
  move(at);
}

void TParametersWindow::Open() {
  if (!placed_ && !open_when_framed_ && !(Framed(panel_) && Framed(plane_))) {
    // Asked for at start-up (--parameters), before the window manager has framed the panel and
    // the plane: placed against their bare client areas it would cover the panel's lower edge
    // by the frame's height, and a shown window placed again is not always placed as asked.
    open_when_framed_ = true;
    QTimer::singleShot(kFrameWaitMs, this, [this] {
      if (open_when_framed_) Open();
    });
    return;
  }
  open_when_framed_ = false;
  sliders_->Refresh();
  if (sliders_->Reorder()) LayRows();
  ShowRows();
  if (!placed_) {
    Place();
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

void TParametersWindow::AskSaveSweep(char letter) {
  const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
  QFileDialog dialog(this, QString::fromLatin1(kSaveSweepCaption),
                     QDir(folder).filePath(QLatin1String(kSuggestedSweepName)),
                     QStringLiteral("Animated PNG pictures (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // Remembered before the save is tried, so the next dialog starts in this folder even if the save
  // fails.
  folder_ = QFileInfo(path).absolutePath();
  SaveSweep(letter, path);
}

// Does nothing when no save function is linked. The ends passed are the numbers the row holds, not
// a text still being typed; a message may come with success too, and is then shown as information.
void TParametersWindow::SaveSweep(char letter, const QString& path) {
  if (!links_.save_sweep) return;
  const TParameterRow& row = sliders_->Row(letter);
  std::string message;
  const bool saved =
      links_.save_sweep(letter, row.low, row.high, QFile::encodeName(path).toStdString(), message);
  if (!saved)
    QMessageBox::critical(this, QString::fromLatin1(kSaveSweepCaption), FromUtf8(message));
  else if (!message.empty())
    QMessageBox::information(this, QString::fromLatin1(kSaveSweepCaption), FromUtf8(message));
}

}  // namespace platform::qt
