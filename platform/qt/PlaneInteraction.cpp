#include "PlaneInteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "AtomicFile.h"
#include "Decimal.h"
#include "PngFile.h"
#include "QtBackend.h"

namespace platform::qt {
namespace {

constexpr char kSuggestedName[] = "implicit-curve.png";
// Where the tip sits from the pointer: below and to the right, clear of the cursor's arrow.
const QPoint kTipOffset(14, 18);

QString Text(double value) {
  return QString::fromStdString(ShortestDecimal(value));
}

}  // namespace

TPlaneInteraction::TPlaneInteraction(TPlaneParts parts) : parts_(std::move(parts)) {
  QWidget* plane = Plane();
  plane->setMouseTracking(true);
  plane->installEventFilter(this);
  band_ = new QRubberBand(QRubberBand::Rectangle, plane);

  save_ = new QAction(QStringLiteral("Save Picture\u2026"), this);
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save_, &QAction::triggered, this, [this] { SavePicture(); });
  copy_ = new QAction(QStringLiteral("Copy Picture"), this);
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(copy_, &QAction::triggered, this, [this] { CopyPicture(); });
  zoom_out_ = new QAction(QStringLiteral("Zoom Out"), this);
  connect(zoom_out_, &QAction::triggered, this, [this] { ZoomOut(); });
  previous_ = new QAction(QStringLiteral("Previous View"), this);
  connect(previous_, &QAction::triggered, this, [this] { PreviousView(); });
  faithful_ = new QAction(QStringLiteral("Faithful Drawing"), this);
  faithful_->setCheckable(true);
  connect(faithful_, &QAction::triggered, this, [this](bool on) { SetFaithful(on); });
  // The shortcuts belong to the plane's window: they act while it is the active one.
  if (QWidget* window = PeerOf(parts_.window)) window->addActions({save_, copy_});

  menu_ = new QMenu(plane);
  menu_->addActions({save_, copy_});
  menu_->addSeparator();
  menu_->addActions({zoom_out_, previous_});
  menu_->addSeparator();
  menu_->addAction(faithful_);
  previous_->setEnabled(false);
  // The mode may have been set since (the command line): the tick shows it as it is.
  connect(menu_, &QMenu::aboutToShow, this, [this] { faithful_->setChecked(parts_.faithful); });
}

TPlaneInteraction::~TPlaneInteraction() = default;

QWidget* TPlaneInteraction::Plane() const {
  return PeerOf(parts_.image);
}

bool TPlaneInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Plane()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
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
        band_->setGeometry(QRect(drag_from_, clamped).normalized());
        band_->show();
      }
      const QString tip = Plane()->rect().contains(at) ? PointerText(at) : QString();
      if (tip.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(mouse->globalPosition().toPoint() + kTipOffset, tip, Plane());
      return dragging_;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !dragging_) return false;
      dragging_ = false;
      band_->hide();
      ZoomTo(drag_from_, mouse->position().toPoint());
      return true;
    }
    case QEvent::ContextMenu: {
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
  const TView view = parts_.shown();
  if (view.x1 == view.x2 || view.y1 == view.y2) return {};
  const int width = parts_.image.Width, height = parts_.image.Height;
  return QStringLiteral("x = %1, y = %2")
      .arg(Text(WorldAt(view.x1, view.x2, at.x(), width)),
           Text(WorldAt(view.y2, view.y1, at.y(), height)));
}

void TPlaneInteraction::ZoomTo(QPoint from, QPoint to) {
  TView zoomed;
  const TZoomResult result = ZoomIn(parts_.shown(), parts_.image.Width, parts_.image.Height,
                                    {from.x(), from.y(), to.x(), to.y()}, zoomed);
  if (result == TZoomResult::Zoomed)
    Apply(zoomed);
  else
    Report(result);
}

void TPlaneInteraction::ZoomOut() {
  TView zoomed;
  const TZoomResult result = platform::qt::ZoomOut(parts_.shown(), zoomed);
  if (result == TZoomResult::Zoomed)
    Apply(zoomed);
  else
    Report(result);
}

void TPlaneInteraction::PreviousView() {
  if (history_.empty()) return;
  const TTexts texts = history_.back();
  history_.pop_back();
  previous_->setEnabled(!history_.empty());
  Show(texts);
}

void TPlaneInteraction::SetFaithful(bool on) {
  parts_.faithful = on;
  faithful_->setChecked(on);
  if (auto* start = qobject_cast<QAbstractButton*>(PeerOf(parts_.start))) start->click();
}

void TPlaneInteraction::Apply(const TView& view) {
  TTexts before;
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = parts_.ranges[i]->Text();
  history_.push_back(before);
  previous_->setEnabled(true);
  Show({ShortestDecimal(view.x1), ShortestDecimal(view.x2), ShortestDecimal(view.y1),
        ShortestDecimal(view.y2)});
}

// Types the texts into the range boxes and presses Start, as the user would.
void TPlaneInteraction::Show(const TTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) parts_.ranges[i]->SetText(texts[i]);
  if (auto* start = qobject_cast<QAbstractButton*>(PeerOf(parts_.start))) start->click();
}

void TPlaneInteraction::Report(TZoomResult result) {
  QString why;
  if (result == TZoomResult::Collapsed)
    why = QStringLiteral(
        "The view cannot get any smaller: a range would be down to a single number.");
  else if (result == TZoomResult::TooLarge)
    why = QStringLiteral(
        "The view cannot get any larger: a range would pass the largest number there is.");
  else
    return;  // a click, or nothing drawn yet: nothing to say
  QMessageBox::information(Plane(), QStringLiteral("Zoom"), why);
}

bool TPlaneInteraction::WritePicture(const QString& path, QString& error) const {
  const TBitmap* bitmap = parts_.image.Picture.Bitmap();
  std::vector<std::uint8_t> png;
  std::string reason = "there is no picture";
  if (bitmap != nullptr && platform::picture::EncodePalettePng(*bitmap, png, reason) &&
      platform::picture::WriteFileAtomically(QFile::encodeName(path).toStdString(), png, reason))
    return true;
  error = QString::fromStdString(reason);
  return false;
}

void TPlaneInteraction::SavePicture() {
  const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
  QFileDialog dialog(Plane()->window(), QStringLiteral("Save Picture"),
                     QDir(folder).filePath(QLatin1String(kSuggestedName)),
                     QStringLiteral("PNG pictures (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  folder_ = QFileInfo(path).absolutePath();
  QString error;
  if (!WritePicture(path, error))
    QMessageBox::critical(Plane()->window(), QStringLiteral("Save Picture"),
                          QStringLiteral("The picture could not be saved as \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(path), error));
}

void TPlaneInteraction::CopyPicture() {
  const TBitmap* bitmap = parts_.image.Picture.Bitmap();
  if (bitmap == nullptr) return;
  QImage image(bitmap->Width(), bitmap->Height(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const TRGBQuad& q : bitmap->ColorTable())
    colours.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
  image.setColorTable(colours);
  for (int row = 0; row < bitmap->Height(); ++row)
    std::copy_n(bitmap->ScanLine(row), bitmap->Width(), image.scanLine(row));
  QGuiApplication::clipboard()->setImage(image);
}

}  // namespace platform::qt
