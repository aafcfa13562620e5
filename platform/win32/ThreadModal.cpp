/*
 * Disables the thread's other visible top-level windows for an object's lifetime, then enables
 * those same windows again.
 */
#include "ThreadModal.h"

namespace platform::win32 {
namespace {

struct TSearch {
  HWND owner;
  std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM search_address) {
  const auto& search = *reinterpret_cast<const TSearch*>(search_address);
  // Windows already disabled are not recorded, so an inner object does not enable them while an
  // outer one lives.
  if (window != search.owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    search.disabled->push_back(window);
  }
  return TRUE;
}

}  // namespace

TThreadModal::TThreadModal(HWND owner) {
  TSearch search{owner, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&search));
}

TThreadModal::~TThreadModal() {
  for (HWND window : disabled_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
}

}  // namespace platform::win32
