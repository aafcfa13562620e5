// What the plane's window offers beyond showing the picture: a context menu and shortcuts (from
// either window) to save and copy the picture, Zoom Out and Previous View, zooming by dragging
// a rectangle or turning the wheel, the choice of the faithful drawing, showing the panel again,
// a crosshair and a tip with the world coordinates under the pointer.
//
// The wheel zooms about the pointer, a notch at a time. A zoom acts through the panel, as a user
// would (see PlaneViews.h). Nothing here runs unless the user drags, right-clicks, presses a
// shortcut or points at the plane.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include "PlaneViews.h"

class QAction;
class QMenu;
class QRubberBand;
class QWidget;

namespace platform::qt {

class TPlaneInteraction : public QObject {
 public:
  explicit TPlaneInteraction(TPlaneParts parts);
  ~TPlaneInteraction() override;

  // The menu's commands; they act at once, as when chosen.
  void SavePicture();  // asks for the file with a file dialog
  void CopyPicture();
  void ZoomOut();
  void PreviousView();
  // Shows the panel (closing it only hides it) and makes it the active window.
  void ShowControlPanel();
  // Switches the faithful drawing on or off and draws the view again, as Start does.
  void SetFaithful(bool on);
  // Zooms into the rectangle between two pixel positions of the plane, as a drag does.
  void ZoomTo(QPoint from, QPoint to);
  // Zooms about a pixel position of the plane by the wheel's factor, notches times: in for
  // notches above 0, out below.
  void ZoomAt(QPoint at, int notches);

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
  QAction* ShowPanelAction() const { return show_panel_; }
  QAction* FaithfulAction() const { return faithful_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Report(TZoomResult result);
  QWidget* Plane() const;

  TPlaneViews views_;
  QMenu* menu_ = nullptr;
  QAction* save_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* zoom_out_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* show_panel_ = nullptr;
  QAction* faithful_ = nullptr;
  QRubberBand* band_ = nullptr;
  int wheel_angle_ = 0;  // turned and not yet a whole notch
  bool dragging_ = false;
  QPoint drag_from_;
  QString folder_;  // where the last picture was saved
};

}  // namespace platform::qt
