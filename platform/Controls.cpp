/*
 * Setters store the new value before they notify the backend, so a peer reading the control back
 * sees the new state. With no application, the state still changes and the notice is dropped.
 */
#include "Controls.h"

#include "Application.h"

namespace platform {
namespace {

void Notify(TControl& control) {
  if (Application != nullptr) Application->Backend().ControlChanged(control);
}

}  // namespace

TControl::TControl(TControlKind kind, TControl* parent, std::string name)
    : kind_(kind), parent_(parent), name_(std::move(name)) {
  // The parent keeps a plain pointer that is not removed on destruction, so a child must last as
  // long as its parent's list is used.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
  Notify(*this);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  Notify(*this);
}

void TControl::SetCaption(std::string_view caption) {
  caption_ = caption;
  Notify(*this);
}

void TEdit::SetReadAs(std::string_view read_as) {
  if (read_as == read_as_) return;
  read_as_ = read_as;
  Notify(*this);
}

std::string ReadAsTip(std::string_view read_as) {
  return "Read as " + std::string(read_as) +
         ": a range is read whole only as a plain number, such as -1.5 or 2e-3";
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  Notify(*this);
}

// Dispatch turns a handler's exception into an error box, except EHalt; without an application it
// reaches the caller.
void TButton::Click() {
  if (Application != nullptr)
    Application->Dispatch(OnClick, this);
  else if (OnClick)
    OnClick(this);
}

void TImage::Repaint() {
  if (Application != nullptr) Application->Backend().RepaintNow(*this);
}

}  // namespace platform
