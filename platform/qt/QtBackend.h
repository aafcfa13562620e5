// The window platform over Qt 6 Widgets: every form and control gets a widget peer that
// mirrors it, Qt's event loop stands behind Run and ProcessMessages, and a QMessageBox behind
// the error box.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <vector>

#include "Application.h"
#include "BusyFeedback.h"
#include "ClickGate.h"

class QWidget;

namespace platform::qt {

// Makes the widget a top-level window whose frame offers no maximise button nor function, as
// every window of a fixed size has (the forms, the Parameters window).
void SetFixedSizeFrame(QWidget& window);

class TQtBackend : public TBackend {
 public:
  TQtBackend();
  ~TQtBackend() override;

  void FormCreated(TForm& form) override;
  void FormConstructed(TForm& form) override;
  void ControlChanged(TControl& control) override;
  void RepaintNow(TImage& image) override;
  void PaintChangesNow() override;
  void ProcessMessages() override;
  void Run(TForm* main_form) override;
  void ShowError(std::string_view text) override;
  void ProcessMessagesWhileBusy() override;
  bool StaysLiveWhileBusy() const override { return true; }
  [[noreturn]] void Halt(int exit_code) override;
  void ShowFaithfulMode(bool on) override;
  void ShowRelationMode(bool on) override;
  bool EndRequested() const override { return gate_.ClosePending(); }
  bool DrawingSuperseded() const override { return gate_.HandlerSuperseded(); }

  // Schedules a repaint of every image whose canvas drew since it was last shown; paced,
  // no more often than a screen refreshes.
  void ScheduleChangedImages(bool paced = false);
  // The main form's window was closed: end the event loop once control is back in it.
  void MainFormClosed();
  // A button was clicked: its handler runs now, or waits when the program is only letting
  // events through for Exit's sake while it waits for a computation.
  void Clicked(TButton& button) { gate_.Clicked(button); }
  bool IsMainForm(const TForm& form) const;
  // Whether the form's window may close now (see TClickGate).
  bool MayClose(const TForm& form) { return gate_.MayClose(form); }

 private:
  QWidget* CreatePeer(TControl& control, QWidget* parent);
  void ApplyTabOrder(TForm& form);

  // Shows the busy cursor once a drawing has run a moment, and in the plane's title what
  // waits for it; both go when the drawing ends.
  void ShowGateState();
  void ShowBusyState();
  void ShowBusyCursor(bool shown);
  void ShowWaitingTitle();

  std::vector<TImage*> images_;
  TClickGate gate_;
  std::vector<const TControl*> constructing_;  // forms built but not yet shown
  QElapsedTimer handler_started_;              // when the outermost handler began
  bool busy_cursor_ = false;                   // the application shows the busy cursor
  TDrawingModes modes_;                        // the modes the plane's title names
};

// The widget that shows a control's form, for tests and the window layer.
QWidget* PeerOf(const TControl& control);

}  // namespace platform::qt
