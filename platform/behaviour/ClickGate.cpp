/*
 * Runs a click's handler at once or queues it, and holds the main form's close back while
 * handlers_running_ is above zero. Clicked and RunWaitingClick both go through RunHandler, which
 * can be entered again by events that a handler lets in, so nested calls share the count, the
 * queue and the close flag.
 */
#include "ClickGate.h"

#include <algorithm>

#include "Application.h"

namespace platform {
namespace {

bool IsMainForm(const TForm& form) {
  return Application != nullptr && Application->MainForm() == &form;
}

}  // namespace

void TClickGate::Clicked(TButton& button) {
  if (busy_ && !button.ClickableWhileBusy) {
    waiting_clicks_.push_back(&button);
    Changed();
    return;
  }
  RunHandler(button);
  // Clicks kept waiting by a computation that has ended, or given up for them, without another
  // round of events.
  while (!busy_ && !waiting_clicks_.empty()) RunWaitingClick();
}

void TClickGate::RunWaitingClick() {
  if (waiting_clicks_.empty()) return;
  TButton* button = waiting_clicks_.front();
  // Removed before its handler runs, since a nested round of events must find the next click at
  // the front.
  waiting_clicks_.erase(waiting_clicks_.begin());
  Changed();
  RunHandler(*button);
}

void TClickGate::RunHandler(TButton& button) {
  if (handlers_running_++ == 0) Changed();
  if (Application != nullptr) Application->Dispatch(button.OnClick, &button);
  if (--handlers_running_ == 0) Changed();
  if (after_handler_) after_handler_();
  if (handlers_running_ == 0 && close_pending_ && Application != nullptr &&
      Application->MainForm() != nullptr) {
    close_pending_ = false;
    Changed();
    if (close_main_) close_main_();
  }
}

bool TClickGate::MayClose(const TForm& form) {
  if (!IsMainForm(form) || handlers_running_ == 0) return true;
  close_pending_ = true;
  Changed();
  return false;
}

bool TClickGate::EnterBusy() {
  if (busy_) return false;
  busy_ = true;
  return true;
}

}  // namespace platform
