// What the plane's window offers beyond showing the picture: a context menu and shortcuts (from
// either window) to save and copy the picture, Zoom Out and Previous View, zooming by dragging
// a rectangle or turning the wheel, the choice of the faithful drawing and of relations,
// showing the panel again, a crosshair and a tip with the world coordinates under the pointer;
// the Parameters window, families of curves and kept curves. For the relation mode it also
// gives the panel's equation box its tip and, once the error box of a relation that could not
// be read closes, selects the characters it concerns (RelationMode.h).
//
// The wheel zooms about the pointer, a notch at a time. A zoom acts through the panel, as a user
// would (see PlaneViews.h). Nothing here runs unless the user drags, right-clicks, presses a
// shortcut or points at the plane.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <map>
#include <memory>

#include "ParametersWindow.h"
#include "PlaneMenu.h"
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
  // Switches relations on or off and draws the view again, as Start does.
  void SetRelations(bool on);
  // Opens the Parameters window (made the first time), in front and active.
  void OpenParameters();
  // Asks for a family with the family dialog and draws it.
  void DrawFamily();
  void KeepCurve();
  void ClearKeptCurves();
  // The Parameters window, once opened; else null.
  TParametersWindow* Parameters() const { return parameters_.get(); }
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
  // The menu's entry for a command (PlaneMenu.h).
  QAction* Action(TPlaneCommand command) const;
  QAction* SaveAction() const { return Action(TPlaneCommand::SavePicture); }
  QAction* CopyAction() const { return Action(TPlaneCommand::CopyPicture); }
  QAction* ZoomOutAction() const { return Action(TPlaneCommand::ZoomOut); }
  QAction* PreviousViewAction() const { return Action(TPlaneCommand::PreviousView); }
  QAction* ShowPanelAction() const { return Action(TPlaneCommand::ShowControlPanel); }
  QAction* FaithfulAction() const { return Action(TPlaneCommand::Faithful); }
  QAction* RelationsAction() const { return Action(TPlaneCommand::Relations); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Report(TZoomResult result);
  QWidget* Plane() const;
  QWidget* EquationBox() const;
  // The equation box's tip, asked as it is about to show; whether one was shown.
  bool ShowEquationTip(QPoint at_global);
  // After an error box: the characters of the relation that could not be read, selected in
  // the equation box, the panel active and the box focused.
  void SelectUnreadRelation();
  void Choose(TPlaneCommand command);
  void PressStart();
  TPlaneMenuState State() const;
  // Enables and ticks the menu's entries as the program stands.
  void ShowState();

  TPlaneViews views_;
  QMenu* menu_ = nullptr;
  std::map<TPlaneCommand, QAction*> actions_;
  std::unique_ptr<TParametersWindow> parameters_;
  TFamilyTexts family_;  // as the family dialog was last left
  QRubberBand* band_ = nullptr;
  int wheel_angle_ = 0;  // turned and not yet a whole notch
  bool dragging_ = false;
  QPoint drag_from_;
  QString folder_;  // where the last picture was saved
};

}  // namespace platform::qt
