// The window platform over Qt 6 Widgets: every form and control gets a widget peer that
// mirrors it, Qt's event loop stands behind Run and ProcessMessages, and a QMessageBox behind
// the error box.
#pragma once

#include <cstdint>
#include <vector>

#include "Application.h"

class QWidget;

namespace platform::qt {

class TQtBackend : public TBackend {
 public:
  TQtBackend();
  ~TQtBackend() override;

  void FormCreated(TForm& form) override;
  void FormConstructed(TForm& form) override;
  void ControlChanged(TControl& control) override;
  void RepaintNow(TImage& image) override;
  void ProcessMessages() override;
  void Run(TForm* main_form) override;
  void ShowError(std::string_view text) override;
  void ProcessMessagesWhileBusy() override;
  bool StaysLiveWhileBusy() const override { return true; }
  [[noreturn]] void Halt(int exit_code) override;
  bool EndRequested() const override { return close_pending_; }

  // Schedules a repaint of every image whose canvas drew since it was last shown; paced,
  // no more often than a screen refreshes.
  void ScheduleChangedImages(bool paced = false);
  // The main form's window was closed: end the event loop once control is back in it.
  void MainFormClosed();
  // A button was clicked: its handler runs now, or waits when the program is only letting
  // events through for Exit's sake while it waits for a computation.
  void Clicked(TButton& button);
  bool IsMainForm(const TForm& form) const;
  // Whether the form's window may close now; the main form's close waits while a handler
  // runs, and happens when the outermost one returns.
  bool MayClose(const TForm& form);

 private:
  QWidget* CreatePeer(TControl& control, QWidget* parent);
  void ApplyTabOrder(TForm& form);

  void RunWaitingClick();
  void RunHandler(TButton& button);

  std::vector<TImage*> images_;
  bool busy_ = false;  // letting events through while the program waits
  std::vector<TButton*> waiting_clicks_;
  std::vector<const TControl*> constructing_;  // forms built but not yet shown
  int handlers_running_ = 0;                   // click handlers running, nested by rounds of events
  bool close_pending_ = false;                 // the main form was closed while a handler ran
};

// The widget that shows a control's form, for tests and the window layer.
QWidget* PeerOf(const TControl& control);

}  // namespace platform::qt
