// When a button's click handler runs, for a window backend: at once, or after the program's
// wait for a computation; and when the main window may close. No window system here: each
// backend feeds it clicks and closes and lets it call back.
//
// While the program waits for a long computation its own rounds of events are far apart; the
// backend lets events through then (busy), so that Exit and the closing of a window still work
// at once, while the clicks that would change what is being computed wait for the next round.
// A close of the main window that arrives while a handler runs (a scan lets events through) is
// kept until the outermost handler has returned: the window stays on screen, showing the
// drawing to its end, and then closes and ends the program. A handler may also give up early
// once its work is superseded (HandlerSuperseded): the clicks that waited then run as soon as it
// has returned.
#pragma once

#include <functional>
#include <vector>

#include "Controls.h"

namespace platform {

class TClickGate {
 public:
  // after_handler runs after every handler (to show what it drew); close_main closes the main
  // window once a close that had to wait may happen; changed runs whenever what the user may be
  // shown changes: a handler starts or ends, a click starts or stops waiting, a close is kept.
  TClickGate(std::function<void()> after_handler, std::function<void()> close_main,
             std::function<void()> changed = {})
      : after_handler_(std::move(after_handler)),
        close_main_(std::move(close_main)),
        changed_(std::move(changed)) {}

  // A button was clicked: its handler runs now, or waits while busy unless the button is
  // marked ClickableWhileBusy.
  void Clicked(TButton& button);
  // One waiting click per round of events: a Start run from here nests a scan whose own rounds
  // take the next one, as if each had arrived at its own round.
  void RunWaitingClick();
  // Whether the form's window may close now; the main form's close waits while a handler
  // runs, and happens when the outermost one returns.
  bool MayClose(const TForm& form);

  // Lets events through as busy: returns false (and does nothing) when already inside one.
  bool EnterBusy();
  void LeaveBusy() { busy_ = false; }

  // Click handlers running now, nested by rounds of events.
  int HandlersRunning() const { return handlers_running_; }
  bool HasWaitingClicks() const { return !waiting_clicks_.empty(); }
  // The main window was closed while a handler ran, and closes when it returns.
  bool ClosePending() const { return close_pending_; }
  // Whether a running handler's remaining work is worthless: a click waits to start a drawing
  // that wipes it, or the program ends when it returns and shows nothing of it. A drawing that
  // finds this inside a long evaluation abandons itself rather than keep the user waiting.
  bool HandlerSuperseded() const {
    return handlers_running_ > 0 && (!waiting_clicks_.empty() || close_pending_);
  }

 private:
  void RunHandler(TButton& button);
  void Changed() {
    if (changed_) changed_();
  }

  std::function<void()> after_handler_;
  std::function<void()> close_main_;
  std::function<void()> changed_;
  bool busy_ = false;
  std::vector<TButton*> waiting_clicks_;
  int handlers_running_ = 0;    // click handlers running, nested by rounds of events
  bool close_pending_ = false;  // the main form was closed while a handler ran
};

}  // namespace platform
