// What the plane's window offers beyond showing the picture: a context menu and shortcuts to
// save and copy the picture, zooming by dragging a rectangle, Zoom Out and Previous View, the
// choice of the faithful drawing, and a tip with the world coordinates under the pointer.
//
// A zoom acts through the panel, as a user would: it writes the new ranges into the four range
// boxes and clicks Start, so a zoom during a drawing is a Start during a drawing, and the
// picture is the one those texts draw anywhere else. Nothing here runs unless the user drags,
// right-clicks, presses a shortcut or points at the plane.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "ZoomRanges.h"

class QAction;
class QMenu;
class QRubberBand;
class QWidget;

namespace platform::qt {

// The controls the plane's additions work through.
struct TPlaneParts {
  TForm& window;                 // the plane's window, whose shortcuts these are
  TImage& image;                 // the picture on the plane
  std::array<TEdit*, 4> ranges;  // the boxes for x1, x2, y1 and y2
  TButton& start;                // pressed after a zoom
  std::function<TView()> shown;  // the ranges of the drawing on the plane
  bool& faithful;                // whether Start draws faithfully
};

class TPlaneInteraction : public QObject {
 public:
  explicit TPlaneInteraction(TPlaneParts parts);
  ~TPlaneInteraction() override;

  // The menu's commands; they act at once, as when chosen.
  void SavePicture();  // asks for the file with a file dialog
  void CopyPicture();
  void ZoomOut();
  void PreviousView();
  // Switches the faithful drawing on or off and draws the view again, as Start does.
  void SetFaithful(bool on);
  // Zooms into the rectangle between two pixel positions of the plane, as a drag does.
  void ZoomTo(QPoint from, QPoint to);

  // Writes the picture's PNG file, the renderer's bytes, replacing an existing file only with
  // a complete one; on failure returns false with the reason.
  bool WritePicture(const QString& path, QString& error) const;
  // The tip's text for a pixel position of the plane; empty while there is no view.
  QString PointerText(QPoint at) const;

  QMenu* Menu() const { return menu_; }
  QAction* SaveAction() const { return save_; }
  QAction* CopyAction() const { return copy_; }
  QAction* ZoomOutAction() const { return zoom_out_; }
  QAction* PreviousViewAction() const { return previous_; }
  QAction* FaithfulAction() const { return faithful_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using TTexts = std::array<std::string, 4>;

  void Apply(const TView& view);
  void Show(const TTexts& texts);
  void Report(TZoomResult result);
  QWidget* Plane() const;

  TPlaneParts parts_;
  QMenu* menu_ = nullptr;
  QAction* save_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* zoom_out_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* faithful_ = nullptr;
  QRubberBand* band_ = nullptr;
  bool dragging_ = false;
  QPoint drag_from_;
  std::vector<TTexts> history_;  // the range texts before each zoom, latest last
  QString folder_;               // where the last picture was saved
};

}  // namespace platform::qt
