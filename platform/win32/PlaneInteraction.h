// What the plane's window offers beyond showing the picture, on Windows: a context menu and
// shortcuts (from every form) to save and copy the picture, Zoom Out and Previous View, zooming
// by dragging a rectangle or turning the wheel about the pointer, a notch at a time, Faithful
// Drawing, Relations, Show Control Panel, and a tip with the world coordinates under the
// pointer. Zooms act through the panel (PlaneViews.h). For the relation mode it also gives the
// panel's equation box its tip and, once the error box of a relation that could not be read
// closes, selects the characters it concerns (RelationMode.h). Nothing here runs unless the user
// drags, turns the wheel, right-clicks, presses a shortcut, points at the plane or the equation
// box, or an error box closes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ParametersWindow.h"
#include "PlaneMenu.h"
#include "PlaneViews.h"
#include "Win32Backend.h"
#include "WinApi.h"

namespace platform::win32 {

class TPlaneInteraction : public TImageAddition {
 public:
  TPlaneInteraction(TWin32Backend& backend, TPlaneParts parts);
  ~TPlaneInteraction() override;

  // The menu's commands; they act at once, as when chosen.
  void SavePicture();  // asks for the file with the system's save dialog
  void CopyPicture();  // a DIB and the PNG file's bytes ("PNG") on the clipboard
  void ZoomOut();
  void PreviousView();
  // Sets whether Start draws faithfully, and draws the picture anew in that mode.
  void SetFaithful(bool on);
  // Sets whether Start reads relations, and draws the picture anew in that mode.
  void SetRelations(bool on);
  // Does what choosing the command in the menu does.
  void Choose(TPlaneCommand command);
  // Opens the Parameters window (made the first time), in front and active.
  void OpenParameters();

  bool ImageMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                    LRESULT& result) override;
  bool FormKey(const MSG& message) override;
  void PaintOver(HDC dc) override;

 private:
  TPlaneMenuState State() const;
  void ShowMenu(POINT at_screen);
  void Report(TZoomResult result);
  void ShowTip(POINT at_client);
  void HideTip();
  POINT PlanePixel(POINT client) const;  // a mouse position in the plane's pixels
  RECT Band() const;                     // the dragged rectangle in the window's pixels
  HWND Plane() const;
  HWND Window() const;
  HWND EquationBox() const;
  // The equation box's tip, brought up to date as the pointer moves over the box, before the
  // tip window sees the move.
  static LRESULT CALLBACK EquationBoxMessage(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam, UINT_PTR id, DWORD_PTR self);
  void UpdateEquationTip();
  // Around an error box: the characters of the relation that could not be read, selected in
  // the equation box once it closes, the panel active and the box focused.
  std::optional<TTextSpan> UnreadRelation() const;
  void SelectUnreadRelation();

  TWin32Backend& backend_;
  TPlaneViews views_;
  int wheel_delta_ = 0;  // turned and not yet a whole notch
  bool dragging_ = false;
  POINT drag_from_{}, drag_to_{};
  HWND tip_ = nullptr;
  std::wstring tip_text_;
  HWND equation_tip_ = nullptr;  // the equation box's tip window
  std::wstring equation_tip_text_;
  bool tracking_leave_ = false;
  std::wstring folder_;  // where the last picture was saved
  std::unique_ptr<TParametersWindow> parameters_;
  TFamilyTexts family_;  // as the family dialog was last left
};

}  // namespace platform::win32
