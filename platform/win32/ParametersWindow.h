// The Parameters window on Windows: a row per parameter letter (the letter, its value box, a
// track bar between two editable ends, a play button), the letters the equation uses first,
// and a menu that saves the sweep of one letter as an animated PNG. What the rows do is
// TParameterSliders' (ParameterSliders.h); this class shows them and feeds in the user's acts.
// Return in the value box draws with the typed value; leaving an end's box takes it. The
// window opens below the panel, clear of the panel and the plane.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ParameterSliders.h"
#include "Win32Backend.h"
#include "WinApi.h"

namespace platform::win32 {

class TParametersWindow {
 public:
  // panel and plane: the forms it opens beside; start: the panel's Start button.
  TParametersWindow(TWin32Backend& backend, TParameterLinks links, TForm& panel, TForm& plane,
                    TButton& start);
  ~TParametersWindow();
  TParametersWindow(const TParametersWindow&) = delete;
  TParametersWindow& operator=(const TParametersWindow&) = delete;

  // Shows the window (placed below the panel the first time), in front and active.
  void Open();
  HWND Window() const { return window_; }
  TParameterSliders& Sliders() { return *sliders_; }

  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  struct TRowWindows {
    HWND letter = nullptr, value = nullptr, low = nullptr, slider = nullptr, high = nullptr,
         play = nullptr;
  };
  void MakeRow(char letter, HFONT font);
  void LayRows();
  void ShowRows();
  void Place();
  void Command(WORD id, WORD code, HWND control);
  void TakeEnd(char letter, bool high);
  void AskSaveSweep(char letter);
  void Show(const std::optional<std::string>& error);
  double Now() const;

  TWin32Backend& backend_;
  TParameterLinks links_;
  TPacedStart paced_;
  std::unique_ptr<TParameterSliders> sliders_;
  TForm& panel_;
  TForm& plane_;
  HWND window_ = nullptr;
  HMENU sweep_menu_ = nullptr;
  HFONT font_ = nullptr;
  std::map<char, TRowWindows> rows_;
  bool showing_ = false;  // rows are being set from the sliders: not the user's acts
  bool placed_ = false;
  std::wstring folder_;  // where the last sweep was saved
};

}  // namespace platform::win32
