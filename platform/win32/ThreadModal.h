// Makes a box or dialog owned by one window modal for the whole program, as the error box is:
// while it lives, every other window of the thread is disabled, so no click on the panel can
// start a drawing underneath a dialog of the plane.
#pragma once

#include <vector>

#include "WinApi.h"

namespace platform::win32 {

class TThreadModal {
 public:
  // The owner is left to the dialog, which disables it itself.
  explicit TThreadModal(HWND owner);
  ~TThreadModal();
  TThreadModal(const TThreadModal&) = delete;
  TThreadModal& operator=(const TThreadModal&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace platform::win32
