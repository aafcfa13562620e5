// The window platform over the plain Win32 API: every form and control gets a window that
// mirrors it (the system's button, edit, check box and static controls; a window of its own for
// the image, showing the plane's 8-bit bitmap through a DIB with its colour table), the
// thread's message queue stands behind Run and ProcessMessages, and the system's message box
// behind the error box. The forms take the dialog keys (Tab, Shift+Tab, Space and Enter on the
// focused button) and scale as a whole with their monitor. A box keeps only the first line of
// pasted text. While a drawing runs, the forms show the busy-but-clickable cursor after a moment
// and the main form's title says what waits for it (BusyFeedback.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "BusyFeedback.h"
#include "ClickGate.h"
#include "WinApi.h"

namespace platform::win32 {

// What a window layer may add to an image: its own handling of the image's mouse messages,
// the keys of the form holding it (shortcuts), and a drawing over the picture.
class TImageAddition {
 public:
  virtual ~TImageAddition() = default;
  // A message for the image's window; true when handled, with its result.
  virtual bool ImageMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                            LRESULT& result) = 0;
  // A key message on its way to the form holding the image; true when taken.
  virtual bool FormKey(const MSG& message) = 0;
  // Called after the picture is painted, on the image window's device context.
  virtual void PaintOver(HDC dc) = 0;
};

class TImageView;

class TWin32Backend : public TBackend {
 public:
  TWin32Backend();
  ~TWin32Backend() override;

  void FormCreated(TForm& form) override;
  void FormConstructed(TForm& form) override;
  void ControlChanged(TControl& control) override;
  void RepaintNow(TImage& image) override;
  void PaintChangesNow() override;
  void ProcessMessages() override;
  void ProcessMessagesWhileBusy() override;
  bool StaysLiveWhileBusy() const override { return true; }
  bool EndRequested() const override { return gate_.ClosePending(); }
  bool DrawingSuperseded() const override { return gate_.HandlerSuperseded(); }
  void Run(TForm* main_form) override;
  void ShowError(std::string_view text) override;
  [[noreturn]] void Halt(int exit_code) override;
  void ShowFaithfulMode(bool on) override;
  void ShowRelationMode(bool on) override;

  // Presses the button as a click on it does.
  void Press(TButton& button) { gate_.Clicked(button); }
  // Return in any edit box of the form presses the button, as in a dialog whose default
  // button it is.
  void SetDefaultButton(TForm& form, TButton& button);
  // Shows the form and makes it the active window.
  void Activate(TForm& form);
  // A window of the window layer's own (not a form) that takes the dialog keys: Tab moves
  // through its controls, Return sends it IDOK.
  void SetDialogWindow(HWND window, bool on);
  // Adds the window layer's handling to an image; null removes it.
  void SetImageAddition(TImage& image, TImageAddition* addition);
  // The form that the error box about to open belongs to, asked as each opens: as the box
  // closes, the system and the window manager make that form the active window (they would
  // make it the one active before the box). Null, or no function: the box belongs to none.
  void SetErrorBoxOwner(std::function<TForm*()> owner) { error_box_owner_ = std::move(owner); }

  // For the window procedures.
  LRESULT FormMessage(TForm& form, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT ImageMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  HWND CreatePeer(TControl& control, HWND parent);
  void ApplyTabOrder(TForm& form);
  void PlaceForm(TForm& form);
  void PlaceChild(TControl& control);
  HFONT Font(int height, UINT dpi);
  HFONT FontFor(const TControl& control, UINT dpi);
  int FittingHeight(const std::string& caption, int height, int width, UINT dpi);
  void ScheduleChangedImages(bool paced);
  void PumpWaitingMessages();
  void Dispatch(MSG& message);
  TForm* OurForm(HWND window) const;
  void CloseMainForm();
  void ShowGateState();
  void ShowBusyState();
  void ShowBusyCursor(bool shown);
  void ShowWaitingTitle();
  // The box's note (TEdit::ReadAs) as a tint and a tip.
  void ShowReadAs(TEdit& edit);
  void EditedByUser(TEdit& edit, HWND window);

  std::map<HWND, std::unique_ptr<TImageView>> images_;
  std::map<HWND, TForm*> forms_;
  std::map<HWND, HWND> last_focus_;              // per form, the control to give the focus back to
  std::map<std::pair<int, UINT>, HFONT> fonts_;  // by character height and dots per inch
  std::vector<const TControl*> constructing_;    // forms built but not yet shown
  std::map<HWND, TButton*> default_buttons_;     // per form, the button Return in a box presses
  std::map<const TControl*, int> edit_heights_;  // per box, its character height, fitted once
  std::set<HWND> dialog_windows_;                // the window layer's, with the dialog keys
  TClickGate gate_;
  int next_id_ = 100;               // control ids, clear of the dialog ids IDOK and IDCANCEL
  bool setting_text_ = false;       // an edit box's text is being set from the program's side
  bool quit_ = false;               // the main form closed: Run returns
  ULONGLONG handler_started_ = 0;   // when the running click handlers began; 0 while none runs
  bool busy_cursor_ = false;        // the busy cursor is shown over the forms
  HWND read_as_tip_ = nullptr;      // the boxes' notes, made when the first is needed
  HBRUSH read_as_brush_ = nullptr;  // the noted boxes' tint
  TDrawingModes modes_;             // the modes the plane's title names
  std::function<TForm*()> error_box_owner_;
};

// The window that shows a control, for the window layer and tests.
HWND WindowOf(const TControl& control);

}  // namespace platform::win32
