// The application object: creates forms, runs the event loop, and is the one place where
// event handlers are called, so that a fault in a handler is shown to the user and the
// program goes on with the next event.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"

namespace platform {

// What stands behind the application: real windows, or nothing at all (headless).
class TBackend {
 public:
  virtual ~TBackend() = default;
  // A form and its controls are built; create the peers.
  virtual void FormCreated(TForm& form) = 0;
  // A property of a control changed from the program's side.
  virtual void ControlChanged(TControl& control) = 0;
  // The form's construction, its creation handler included, is complete: a visible form is
  // shown now, so forms created by the handler come up before it.
  virtual void FormConstructed(TForm& form) {
    if (form.Visible()) ControlChanged(form);
  }
  virtual void RepaintNow(TImage& image) = 0;
  // Paints at once, on every image, what was drawn into it and the screen does not show yet:
  // for a caller about to draw anew from a message it posted itself, which the window system
  // handles before the repaint it was asked for.
  virtual void PaintChangesNow() {}
  // Handles every waiting event and returns; a request to end is only recorded.
  virtual void ProcessMessages() = 0;
  // While the program waits for computations on other threads: lets events through, but of
  // the clicks only those marked ClickableWhileBusy act now (Exit); the others wait for the
  // next ProcessMessages. Closing a window is recorded as usual.
  virtual void ProcessMessagesWhileBusy() {}
  // Whether the program should keep its own thread free to call ProcessMessagesWhileBusy
  // while it waits, instead of computing there itself.
  virtual bool StaysLiveWhileBusy() const { return false; }
  // Whether the user asked to end the program (closed the main window) during a handler; a
  // drawing that can stop at once does, so the program ends without waiting for it.
  virtual bool EndRequested() const { return false; }
  // Whether what remains of the running drawing is worthless to the user: a Start (or a zoom)
  // waits to draw anew, or the main window was closed. Asked by a drawing while it lets events
  // through inside a long evaluation, so that it gives up at once instead of finishing first.
  virtual bool DrawingSuperseded() const { return false; }
  // Start draws faithfully from now on, or no longer: the plane's title says so while it does.
  virtual void ShowFaithfulMode(bool) {}
  // Start reads relations from now on, or no longer: the plane's title says so while it does.
  virtual void ShowRelationMode(bool) {}
  // Handles events until the main form is closed.
  virtual void Run(TForm* main_form) = 0;
  // A modal error box with the text and one OK button.
  virtual void ShowError(std::string_view text) = 0;
  // Ends the program at once with the exit code.
  [[noreturn]] virtual void Halt(int exit_code) = 0;
};

// The backend with no display: events never arrive and error boxes are recorded, so the
// same drawing code runs in tests and in the command-line renderer.
class THeadlessBackend : public TBackend {
 public:
  void FormCreated(TForm&) override {}
  void ControlChanged(TControl&) override {}
  void RepaintNow(TImage&) override {}
  void ProcessMessages() override;
  void Run(TForm*) override {}
  void ShowError(std::string_view text) override { errors_.emplace_back(text); }
  [[noreturn]] void Halt(int exit_code) override;
  bool StaysLiveWhileBusy() const override { return StaysLive; }
  void ProcessMessagesWhileBusy() override {
    if (OnProcessMessagesWhileBusy) OnProcessMessagesWhileBusy();
  }
  bool DrawingSuperseded() const override { return Superseded; }

  const std::vector<std::string>& Errors() const { return errors_; }
  void ClearErrors() { errors_.clear(); }
  // Called once from every ProcessMessages; lets tests act as the user between columns.
  std::function<void()> OnProcessMessages;
  // Lets tests run the program as the windows do: its own thread kept free to handle events
  // while it waits for the evaluating ones, which then call this now and then.
  bool StaysLive = false;
  std::function<void()> OnProcessMessagesWhileBusy;
  // Lets tests say that the user has superseded the running drawing (a waiting click).
  bool Superseded = false;

 private:
  std::vector<std::string> errors_;
};

// Thrown by the headless Halt so a test can see that the program would have ended.
struct EHalt {
  int exit_code;
};

class TApplication {
 public:
  explicit TApplication(std::unique_ptr<TBackend> backend);
  ~TApplication();

  void Initialize() {}
  TBackend& Backend() { return *backend_; }
  TForm* MainForm() const { return main_form_; }

  // Constructs a form, stores it in the reference, runs its creation handler inside the
  // construction, and makes it the main form if none is set once it is complete.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    auto* form = new TFormClass();
    forms_.emplace_back(form);
    reference = form;
    backend_->FormCreated(*form);
    if (form->OnCreate) Dispatch(form->OnCreate, form);
    backend_->FormConstructed(*form);
    if (main_form_ == nullptr) main_form_ = form;
  }

  void Run();
  void ProcessMessages() { backend_->ProcessMessages(); }
  // Calls a handler; a fault or any other error leaving it is shown in an error box.
  void Dispatch(const TNotifyEvent& handler, TObject* sender);
  void ShowException(const std::exception& error);
  // Every error box goes through here: shown by the backend in the user's language
  // (Localized), and counted.
  void ShowError(std::string_view text);
  // Called each time an error box has closed, so that the windows can point at what it was
  // about (the characters of a relation that could not be read).
  std::function<void()> OnErrorBoxClosed;
  // Error boxes shown so far, counted as each opens.
  std::uint64_t ErrorBoxesShown() const { return error_boxes_; }
  [[noreturn]] void Halt(int exit_code = 0);

 private:
  std::unique_ptr<TBackend> backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::uint64_t error_boxes_ = 0;
};

// The one application object; null until a program makes one.
extern TApplication* Application;

enum class TMsgDlgType { mtError };
inline constexpr int mbOK = 1;
inline constexpr int mrOk = 1;

// A modal box centred on the screen, captioned "Error", with the text and one OK button.
int MessageDlg(std::string_view text, TMsgDlgType type, int buttons, int help_context);

}  // namespace platform
