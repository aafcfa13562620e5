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
#include "PngFile.h"
#include "QtBackend.h"

namespace platform::qt {
namespace {

const QPoint kTipOffset(kTipOffsetX, kTipOffsetY);

}  // namespace

TPlaneInteraction::TPlaneInteraction(TPlaneParts parts)
    : views_(std::move(parts), [this] {
        if (auto* start = qobject_cast<QAbstractButton*>(PeerOf(views_.Parts().start)))
          start->click();
      }) {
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
  // The shortcuts belong to the plane's window: they act while it is the active one.
  if (QWidget* window = PeerOf(views_.Parts().window)) window->addActions({save_, copy_});

  menu_ = new QMenu(plane);
  menu_->addActions({save_, copy_});
  menu_->addSeparator();
  menu_->addActions({zoom_out_, previous_});
  // Previous View is offered only when there is a view to go back to.
  previous_->setEnabled(false);
  connect(menu_, &QMenu::aboutToShow, this,
          [this] { previous_->setEnabled(views_.HasPreviousView()); });
}

TPlaneInteraction::~TPlaneInteraction() = default;

QWidget* TPlaneInteraction::Plane() const {
  return PeerOf(views_.Parts().image);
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
  return QString::fromStdString(views_.PointerText(at.x(), at.y()));
}

void TPlaneInteraction::ZoomTo(QPoint from, QPoint to) {
  Report(views_.ZoomTo({from.x(), from.y(), to.x(), to.y()}));
}

void TPlaneInteraction::ZoomOut() {
  Report(views_.ZoomOut());
}

void TPlaneInteraction::PreviousView() {
  views_.PreviousView();
}

void TPlaneInteraction::Report(TZoomResult result) {
  const std::string_view why = ZoomRefusal(result);
  if (why.empty()) return;
  QMessageBox::information(Plane(), QString::fromLatin1(kZoomCaption),
                           QString::fromUtf8(why.data(), qsizetype(why.size())));
}

bool TPlaneInteraction::WritePicture(const QString& path, QString& error) const {
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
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
  QFileDialog dialog(Plane()->window(), QString::fromLatin1(kSaveCaption),
                     QDir(folder).filePath(QLatin1String(kSuggestedPictureName)),
                     QStringLiteral("PNG pictures (*.png)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  folder_ = QFileInfo(path).absolutePath();
  QString error;
  if (!WritePicture(path, error))
    QMessageBox::critical(Plane()->window(), QString::fromLatin1(kSaveCaption),
                          QString::fromStdString(SaveFailure(
                              QDir::toNativeSeparators(path).toStdString(), error.toStdString())));
}

void TPlaneInteraction::CopyPicture() {
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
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
