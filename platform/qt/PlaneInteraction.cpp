/*
 * Turns pointer, wheel, menu and shortcut input into view changes, redraws and picture exports.
 * Raw events of the plane arrive in eventFilter and chosen actions in Choose; both lead to the
 * same public methods, which leave the zoom arithmetic to views_. A redraw is asked for by
 * clicking the Start button, either here or in the callback given to views_. The faithful and
 * relations flags live in the parts held by views_, and ShowState must run after a change so that
 * the menu agrees with them. The optional parameter commands are tested before they are called.
 */
#include "PlaneInteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "AtomicFile.h"
#include "FamilyDialog.h"
#include "PngFile.h"
#include "QtBackend.h"

namespace platform::qt {
namespace {

const QPoint kTipOffset(kTipOffsetX, kTipOffsetY);

// The table's shortcut as Qt names it.
QKeySequence KeysOf(TShortcut shortcut) {
  // A key of 0 means the entry has no shortcut; the empty sequence makes the constructor leave the
  // action out of the list it adds to the windows.
  if (shortcut.key == 0) return {};
  // Qt's key codes for letters are those of the capitals, so 'S' with a modifier other than Alt
  // becomes Ctrl+S; a lower-case code would not name the letter's key.
  const Qt::Key key = shortcut.key == kLeftArrowKey ? Qt::Key_Left
                      : shortcut.key == '-'         ? Qt::Key_Minus
                                                    : Qt::Key(shortcut.key);  // a letter's code
  return QKeySequence((shortcut.modifier == TModifier::Alt ? Qt::ALT : Qt::CTRL) | key);
}

}  // namespace

// The plane is the Qt parent of the menu and the band, while the actions are children of this
// object. The callback only runs on a later view change, when the actions it updates already
// exist.
TPlaneInteraction::TPlaneInteraction(TPlaneParts parts)
    : views_(std::move(parts), [this] {
        // The history changed just before: Previous View follows it before the drawing starts,
        // so its shortcut works during the zoom's own drawing.
        ShowState();
        if (auto* start = qobject_cast<QAbstractButton*>(PeerOf(views_.Parts().start)))
          start->click();
      }) {
  QWidget* plane = Plane();
  // Without tracking, Qt sends moves only while a button is held, and the coordinate tip would not
  // follow a free pointer.
  plane->setMouseTracking(true);
  plane->setCursor(Qt::CrossCursor);
  plane->installEventFilter(this);
  // As a child of the plane the band takes its geometry in the plane's own pixels, the same
  // coordinates as drag_from_.
  band_ = new QRubberBand(QRubberBand::Rectangle, plane);

  // The menu and its shortcuts come from the one table both backends build from.
  menu_ = new QMenu(plane);
  QList<QAction*> shortcuts;
  for (const TPlaneMenuEntry& entry : PlaneMenu()) {
    if (entry.command == TPlaneCommand::Separator) {
      menu_->addSeparator();
      continue;
    }
    auto* action =
        new QAction(QString::fromUtf8(entry.label.data(), qsizetype(entry.label.size())), this);
    action->setCheckable(entry.Checkable());
    if (const QKeySequence keys = KeysOf(entry.shortcut); !keys.isEmpty()) {
      action->setShortcut(keys);
      shortcuts.append(action);
    }
    // Qt emits triggered for a choice or a shortcut but not for setChecked, so ShowState can set
    // the ticks without running the command again.
    connect(action, &QAction::triggered, this,
            [this, command = entry.command] { Choose(command); });
    menu_->addAction(action);
    // Separators never get here, so Action gives null for them and ShowState passes over them.
    actions_[entry.command] = action;
  }
  // The shortcuts act while either window is the active one (a box with the focus keeps its
  // own Ctrl+C for its text).
  for (TForm* form : {&views_.Parts().window, &views_.Parts().panel})
    if (QWidget* window = PeerOf(*form)) window->addActions(shortcuts);
  ShowState();
  // The state may have changed since (the command line sets the mode): the menu shows it as
  // it is.
  connect(menu_, &QMenu::aboutToShow, this, [this] { ShowState(); });

  if (QWidget* box = EquationBox()) box->installEventFilter(this);
  if (Application != nullptr) Application->OnErrorBoxClosed = [this] { SelectUnreadRelation(); };
}

// The handler set in the constructor holds a pointer to this object, so it must not outlive it.
TPlaneInteraction::~TPlaneInteraction() {
  if (Application != nullptr) Application->OnErrorBoxClosed = nullptr;
}

QAction* TPlaneInteraction::Action(TPlaneCommand command) const {
  const auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

// Asks afresh on each call; an unset has_kept_curves counts as no kept curves.
TPlaneMenuState TPlaneInteraction::State() const {
  const TParameterCommands& parameters = views_.Parts().parameters;
  return {.previous_view = views_.HasPreviousView(),
          .kept_curves = parameters.has_kept_curves && parameters.has_kept_curves(),
          .faithful = views_.Parts().faithful,
          .relations = views_.Parts().relations};
}

void TPlaneInteraction::ShowState() {
  const TPlaneMenuState state = State();
  for (const TPlaneMenuEntry& entry : PlaneMenu())
    if (QAction* action = Action(entry.command)) {
      // Qt has already flipped a checkable action by the time its command runs. Setting the tick
      // again from the state makes the stored flag, not the action, decide what is shown.
      action->setEnabled(entry.Enabled(state));
      if (entry.Checkable()) action->setChecked(entry.Checked(state));
    }
}

// The two modes are flipped from their stored flags, not read from the action's tick, so a call
// from code and a choice in the menu cannot drift apart.
void TPlaneInteraction::Choose(TPlaneCommand command) {
  switch (command) {
    case TPlaneCommand::SavePicture:
      return SavePicture();
    case TPlaneCommand::CopyPicture:
      return CopyPicture();
    case TPlaneCommand::ZoomOut:
      return ZoomOut();
    case TPlaneCommand::PreviousView:
      return PreviousView();
    case TPlaneCommand::Faithful:
      return SetFaithful(!views_.Parts().faithful);
    case TPlaneCommand::Relations:
      return SetRelations(!views_.Parts().relations);
    case TPlaneCommand::ShowControlPanel:
      return ShowControlPanel();
    case TPlaneCommand::Parameters:
      return OpenParameters();
    case TPlaneCommand::DrawFamily:
      return DrawFamily();
    case TPlaneCommand::KeepCurve:
      return KeepCurve();
    case TPlaneCommand::ClearKeptCurves:
      return ClearKeptCurves();
    case TPlaneCommand::Separator:
      return;
  }
}

QWidget* TPlaneInteraction::Plane() const {
  return PeerOf(views_.Parts().image);
}

QWidget* TPlaneInteraction::EquationBox() const {
  return PeerOf(views_.Parts().equation);
}

// Returning true keeps an event from the watched widget; false lets it through. Only the tool tip
// request is taken from the equation box, so typing and selecting there go on as usual.
bool TPlaneInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EquationBox() && event->type() == QEvent::ToolTip)
    return ShowEquationTip(static_cast<QHelpEvent*>(event)->globalPos());
  if (watched != Plane()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons pass through, so a right click still leads to the context menu. The second
      // press of a double click comes as MouseButtonDblClick, which starts no drag, and its
      // release is then ignored below.
      if (mouse->button() != Qt::LeftButton || dragging_) return false;
      dragging_ = true;
      drag_from_ = mouse->position().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      if (dragging_) {
        // The band stays on the plane however far the pointer goes.
        const QPoint clamped(std::clamp(at.x(), 0, Plane()->width()),
                             std::clamp(at.y(), 0, Plane()->height()));
        // A drag up and to the left, say from (200, 150) to (120, 90), gives a negative width and
        // height; normalized swaps the edges so that the band can be shown.
        band_->setGeometry(QRect(drag_from_, clamped).normalized());
        band_->show();
      }
      const QString tip = Plane()->rect().contains(at) ? PointerText(at) : QString();
      if (tip.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(mouse->globalPosition().toPoint() + kTipOffset, tip, Plane());
      // Moves are withheld from the plane only during a drag.
      return dragging_;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !dragging_) return false;
      // The drag ends before the zoom, because a refused zoom opens a message box with its own
      // event loop, and moves delivered meanwhile must not bring the band back.
      dragging_ = false;
      band_->hide();
      // The release point is passed on as it is, not clamped like the band, so it may lie outside
      // the plane.
      ZoomTo(drag_from_, mouse->position().toPoint());
      return true;
    }
    case QEvent::Wheel: {
      // Notches are counted whole; finer wheels and touchpads add up to one.
      auto* wheel = static_cast<QWheelEvent*>(event);
      wheel_angle_ += wheel->angleDelta().y();
      const int notches = wheel_angle_ / kWheelNotch;
      // Keeps the remainder for the next event. If a notch were 120, three turns of 50 would add
      // up to 150: one notch, with 30 left. Division truncates toward zero, so -150 likewise gives
      // -1 and leaves -30.
      wheel_angle_ -= notches * kWheelNotch;
      if (notches != 0) ZoomAt(wheel->position().toPoint(), notches);
      return true;
    }
    case QEvent::ContextMenu: {
      // popup returns at once, and the menu's aboutToShow brings the entries up to date first.
      menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::Leave:
      QToolTip::hideText();
      return false;
    default:
      return false;
  }
}

QString TPlaneInteraction::PointerText(QPoint at) const {
  return QString::fromStdString(views_.PointerText(at.x(), at.y()));
}

void TPlaneInteraction::ZoomTo(QPoint from, QPoint to) {
  Report(views_.ZoomTo({from.x(), from.y(), to.x(), to.y()}));
}

void TPlaneInteraction::ZoomAt(QPoint at, int notches) {
  Report(views_.ZoomAt(at.x(), at.y(), notches));
}

void TPlaneInteraction::ZoomOut() {
  Report(views_.ZoomOut());
}

void TPlaneInteraction::PreviousView() {
  views_.PreviousView();
}

void TPlaneInteraction::ShowControlPanel() {
  TForm& panel = views_.Parts().panel;
  // The panel has to be visible before it can be raised and activated.
  panel.SetVisible(true);
  if (QWidget* window = PeerOf(panel)) {
    window->raise();
    window->activateWindow();
  }
}

// The flag, the ticks and the backend's mode are set before PressStart, so the new drawing starts
// with all of them in place. Setting the mode it already has still draws again.
void TPlaneInteraction::SetFaithful(bool on) {
  views_.Parts().faithful = on;
  ShowState();
  if (Application != nullptr) Application->Backend().ShowFaithfulMode(on);
  PressStart();
}

// Keeps the order of SetFaithful: the flag first, then what shows it, and the drawing last.
void TPlaneInteraction::SetRelations(bool on) {
  views_.Parts().relations = on;
  ShowState();
  ShowRelationMode(views_.Parts().equals_label, on);
  PressStart();
}

// True means the request is dealt with, which includes hiding the tip when there is no text. False
// leaves it to the box, which then shows its own tool tip.
bool TPlaneInteraction::ShowEquationTip(QPoint at_global) {
  QWidget* box = EquationBox();
  // A note of the box's own (how the program read it) comes first.
  if (!box->toolTip().isEmpty()) return false;
  const std::string tip = EquationTip(views_.Parts().equation.Text(), views_.Parts().relations);
  if (tip.empty()) {
    QToolTip::hideText();
    return true;
  }
  QToolTip::showText(at_global, QString::fromStdString(tip), box);
  return true;
}

// Runs after an error box closes, whatever the error was; without an unread span it returns before
// it touches any window or the focus.
void TPlaneInteraction::SelectUnreadRelation() {
  const TPlaneParts& parts = views_.Parts();
  const std::optional<TTextSpan> unread = parts.unread ? parts.unread() : std::nullopt;
  auto* box = qobject_cast<QLineEdit*>(EquationBox());
  if (!unread || box == nullptr) return;
  ShowControlPanel();
  box->setFocus(Qt::OtherFocusReason);
  // QLineEdit counts positions in UTF-16 units, which differ from bytes: é takes two bytes in
  // UTF-8 but one unit.
  const TTextSpan units = Utf16Span(parts.equation.Text(), *unread);
  // An empty span marks a place, not characters, so only the cursor moves there.
  if (units.length == 0)
    box->setCursorPosition(int(units.from));
  else
    box->setSelection(int(units.from), int(units.length));
}

void TPlaneInteraction::OpenParameters() {
  // Made once and then kept, with its rows and place. It has no Qt parent, so parameters_ alone
  // owns it.
  if (!parameters_) {
    const TPlaneParts& parts = views_.Parts();
    parameters_ = std::make_unique<TParametersWindow>(
        parts.parameters.sliders, PeerOf(parts.panel), PeerOf(parts.window),
        qobject_cast<QAbstractButton*>(PeerOf(parts.start)));
    // Ctrl+P and the picture's shortcuts work from it as from the other two windows.
    for (const TPlaneMenuEntry& entry : PlaneMenu())
      if (QAction* action = Action(entry.command); action && !action->shortcut().isEmpty())
        parameters_->addAction(action);
  }
  // The first Open may return before the window is visible, as it can wait for the other windows'
  // frames.
  parameters_->Open();
}

void TPlaneInteraction::PressStart() {
  // Qt's click does nothing on a disabled button, so no drawing is asked for then.
  if (auto* start = qobject_cast<QAbstractButton*>(PeerOf(views_.Parts().start))) start->click();
}

void TPlaneInteraction::DrawFamily() {
  const TParameterCommands& parameters = views_.Parts().parameters;
  if (!parameters.draw_family) return;
  AskFamily(Plane()->window(), parameters.sliders.letters, family_,
            [this, &parameters](const TFamilyTexts& texts) {
              // An empty result means the family was accepted, and only then is it drawn;
              // otherwise the reason goes back to the dialog's code.
              std::optional<std::string> why = parameters.draw_family(texts);
              if (!why) PressStart();
              return why;
            });
}

// Starts no drawing, unlike ClearKeptCurves; only the menu has to learn whether there are kept
// curves now.
void TPlaneInteraction::KeepCurve() {
  if (views_.Parts().parameters.keep_curve) views_.Parts().parameters.keep_curve();
  ShowState();
}

void TPlaneInteraction::ClearKeptCurves() {
  if (!views_.Parts().parameters.clear_kept_curves) return;
  views_.Parts().parameters.clear_kept_curves();
  ShowState();
  PressStart();
}

void TPlaneInteraction::Report(TZoomResult result) {
  const std::string_view why = ZoomRefusal(result);
  // An empty text means there is nothing to tell the user.
  if (why.empty()) return;
  QMessageBox::information(Plane(), QString::fromLatin1(kZoomCaption),
                           QString::fromUtf8(why.data(), qsizetype(why.size())));
}

bool TPlaneInteraction::WritePicture(const QString& path, QString& error) const {
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
  std::vector<std::uint8_t> png;
  // This reason stands only when the bitmap is null, since then neither function below runs to
  // replace it. The picture is encoded in memory before the file is written, so a failed encoding
  // leaves an existing file untouched.
  std::string reason = "there is no picture";
  if (bitmap != nullptr && platform::picture::EncodePalettePng(*bitmap, png, reason) &&
      platform::picture::WriteFileAtomically(QFile::encodeName(path).toStdString(), png, reason))
    return true;
  error = QString::fromStdString(reason);
  return false;
}

void TPlaneInteraction::SavePicture() {
  // The dialog and a failure's box belong to the plane, and as they close the window manager
  // leaves the plane active, also when Ctrl+S came from the panel: the keys typed next would go
  // to the plane instead of the box they were meant for. The window that was active gets it
  // back.
  const QPointer<QWidget> active = QApplication::activeWindow();
  // The destructor runs on every return, a cancelled dialog included. Being declared before the
  // dialog, this object is destroyed after it, once nothing else can take the activation. The
  // QPointer turns null if the window was deleted meanwhile.
  struct TGiveBack {
    const QPointer<QWidget>& window;
    ~TGiveBack() {
      if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
      }
    }
  } give_back{active};
  const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
  QFileDialog dialog(Plane()->window(), QString::fromLatin1(kSaveCaption),
                     QDir(folder).filePath(QLatin1String(kSuggestedPictureName)),
                     QStringLiteral("PNG pictures (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending gets one: curve becomes curve.png.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // Remembered before the writing, so the next dialog opens here even if this save fails; a
  // cancelled dialog leaves it as it was.
  folder_ = QFileInfo(path).absolutePath();
  QString error;
  if (!WritePicture(path, error))
    QMessageBox::critical(Plane()->window(), QString::fromLatin1(kSaveCaption),
                          QString::fromStdString(SaveFailure(
                              QDir::toNativeSeparators(path).toStdString(), error.toStdString())));
}

void TPlaneInteraction::CopyPicture() {
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
  // Without a picture the clipboard keeps what it had.
  if (bitmap == nullptr) return;
  // Each pixel is one byte, an index into the colour table, so the table has to keep the bitmap's
  // order for the copied bytes to mean the same colours.
  QImage image(bitmap->Width(), bitmap->Height(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const TRGBQuad& q : bitmap->ColorTable())
    colours.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
  image.setColorTable(colours);
  // Copied row by row because QImage pads each row to a multiple of four bytes: a width of 401
  // takes 404, and one copy of the whole block could shear the picture.
  for (int row = 0; row < bitmap->Height(); ++row)
    std::copy_n(bitmap->ScanLine(row), bitmap->Width(), image.scanLine(row));
  QGuiApplication::clipboard()->setImage(image);
}

}  // namespace platform::qt
