#include "Application.h"

#include <cstdlib>

#include "Messages.h"

namespace platform {

TApplication* Application = nullptr;

void THeadlessBackend::ProcessMessages() {
  if (OnProcessMessages) OnProcessMessages();
}

void THeadlessBackend::Halt(int exit_code) {
  throw EHalt{exit_code};
}

TApplication::TApplication(std::unique_ptr<TBackend> backend) : backend_(std::move(backend)) {}

// Forms are destroyed newest first: the plane lives inside the panel's lifetime.
TApplication::~TApplication() {
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Run() {
  backend_->Run(main_form_);
}

void TApplication::Halt(int exit_code) {
  backend_->Halt(exit_code);
  // A backend must not return from Halt; should one do so, end the process all the same.
  std::exit(exit_code);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (const EHalt&) {
    throw;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowError("Unexpected error");
  }
}

void TApplication::ShowException(const std::exception& error) {
  ShowError(error.what());
}

void TApplication::ShowError(std::string_view text) {
  ++error_boxes_;
  backend_->ShowError(Localized(text));
  if (OnErrorBoxClosed) OnErrorBoxClosed();
}

int MessageDlg(std::string_view text, TMsgDlgType, int, int) {
  if (Application != nullptr) Application->ShowError(text);
  return mrOk;
}

}  // namespace platform
