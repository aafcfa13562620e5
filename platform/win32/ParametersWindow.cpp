/*
 * Builds and runs a small Win32 window whose rows of child controls mirror the state held by
 * TParameterSliders. User acts reach Message, which passes WM_COMMAND on to Command; these feed
 * the sliders and then call ShowRows, which writes the sliders' state back into the controls under
 * the showing_ flag. A draw request goes through paced_, which posts a message to this window, so
 * its Run starts from the message loop and not from inside a control's notification. Sweeps
 * advance on a timer that stops itself once Tick returns false. Row windows are kept by letter, so
 * the display order can change without recreating them.
 */
#include "ParametersWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "Decimal.h"
#include "Dpi.h"
#include "ThreadModal.h"
#include "WideText.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

namespace {

constexpr wchar_t kWindowClass[] = L"ImplicitCurveParameters";
constexpr wchar_t kWindowTitle[] = L"Parameters";
constexpr wchar_t kSaveSweepCaption[] = L"Save Sweep";
constexpr wchar_t kSuggestedSweepName[] = L"implicit-curve-sweep.png";
constexpr wchar_t kPlayText[] = L"Play";
constexpr wchar_t kStopText[] = L"Stop";
// No sizing border and no maximize box: the client area keeps the size computed from the rows, and
// LayRows need not answer a resize.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The longest path the save dialog hands back.
constexpr DWORD kMaxPath = 32768;

// The layout, in pixels at 96 dots per inch: a row's columns from the left, and its height.
constexpr int kMargin = 6;
constexpr int kLetterWidth = 12;
constexpr int kValueWidth = 52;
constexpr int kEndWidth = 32;
constexpr int kSliderWidth = 70;
constexpr int kPlayWidth = 34;
constexpr int kGap = 4;
constexpr int kRowHeight = 26;
constexpr int kBoxHeight = 21;
// At 96 dots per inch the sum is 264: the columns start at 6, 22, 78, 114, 188 and 224, the button
// ends at 258, and the right margin follows. A column added to LayRows must be added here too.
constexpr int kClientWidth = kMargin + kLetterWidth + kGap + kValueWidth + kGap + kEndWidth + kGap +
                             kSliderWidth + kGap + kEndWidth + kGap + kPlayWidth + kMargin;
// Between the windows.
constexpr int kWindowGap = 8;

// Control ids: the row's index times kIdsPerRow, plus the column.
constexpr int kFirstId = 1000;
// Must exceed the highest column number, or two rows would share ids. The rows' ids must also stay
// below kFirstSweepCommand: with 1000 + index * 8, index 125 would already reach 2000.
constexpr int kIdsPerRow = 8;
enum TColumn { kValueColumn = 1, kLowColumn, kSliderColumn, kHighColumn, kPlayColumn };
// The sweep menu's commands: kFirstSweepCommand plus the letter's index among all.
constexpr UINT kFirstSweepCommand = 2000;
// The posted message that runs a paced Start.
constexpr UINT kPressMessage = WM_APP + 1;
constexpr UINT_PTR kSweepTimer = 1;

// The object's pointer arrives with WM_NCCREATE and is kept in the window's user data. Window()
// stays null until CreateWindowExW has returned, so messages sent during creation take the default
// handling and never meet a half-built object.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<TParametersWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self =
        static_cast<TParametersWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self == nullptr || self->Window() == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  return self->Message(message, wparam, lparam);
}

std::wstring TextOf(HWND window) {
  // The extra character is room for the terminator GetWindowTextW writes; its return value leaves
  // the terminator out, so the second resize trims the string to the text itself.
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

void SetTextIfChanged(HWND window, const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  // Setting equal text again would still throw the caret back to the start of the box, so it is
  // skipped.
  if (TextOf(window) != wide) SetWindowTextW(window, wide.c_str());
  // Clears the edited mark even when the text was equal, so that ShowRows no longer takes the box
  // for one being typed into.
  SendMessageW(window, EM_SETMODIFY, FALSE, 0);
}

}  // namespace

TParametersWindow::TParametersWindow(TWin32Backend& backend, TParameterLinks links, TForm& panel,
                                     TForm& plane, TButton& start)
    : backend_(backend),
      links_(std::move(links)),
      paced_([this] { PostMessageW(window_, kPressMessage, 0, 0); },
             [this] { backend_.PaintChangesNow(); }, [this, &start] { backend_.Press(start); }),
      panel_(panel),
      plane_(plane) {
  // Replaces the caller's draw before links_ goes to the sliders, so that what they ask for is a
  // paced request. The callbacks given to paced_ use window_, which is still null here; they need
  // it only when they run.
  links_.draw = [this] { paced_.Request(); };
  sliders_ = std::make_unique<TParameterSliders>(
      links_, [](std::string_view text) { return platform::Val(text); });

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = Procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = kWindowClass;
  // For a second window in the same process the class is already there: this call then fails and
  // the registered class serves.
  RegisterClassExW(&type);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  HMENU bar = CreateMenu();
  // Left empty here; WM_INITMENUPOPUP fills it each time it opens. The bar is given to the window,
  // which destroys it along with this popup.
  sweep_menu_ = CreatePopupMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sweep_menu_), L"&Animation");
  // The window does not exist yet, so its size is worked out with the panel's resolution. Three
  // letters give a client height of 2 * 6 + 3 * 26 = 90 layout pixels.
  const UINT dpi = DpiOf(WindowOf(panel_));
  const int rows = int(links_.letters.size());
  const RECT outer = OuterRect(Scaled(kClientWidth, dpi),
                               Scaled(2 * kMargin + rows * kRowHeight, dpi), kStyle, 0, dpi);
  // The menu bar takes its own line above the client area.
  window_ = CreateWindowExW(0, kWindowClass, kWindowTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left,
                            outer.bottom - outer.top + GetSystemMetrics(SM_CYMENU),
                            WindowOf(plane_), bar, instance, this);
  // The Procedure only serves the window once it is known.
  font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The rows must exist before LayRows and ShowRows, which look them up with at() and would throw
  // for a missing letter.
  for (const char letter : links_.letters) MakeRow(letter, font_);
  LayRows();
  ShowRows();
  backend_.SetDialogWindow(window_, true);
}

TParametersWindow::~TParametersWindow() {
  // Withdrawn while the handle is still valid. DestroyWindow can still send messages to this
  // object, which works because the members outlive the destructor's body.
  backend_.SetDialogWindow(window_, false);
  if (window_ != nullptr) DestroyWindow(window_);
}

double TParametersWindow::Now() const {
  // Seconds since the system started, from a millisecond count: 12500 becomes 12.5. Play and Tick
  // must be given times from this same clock.
  return double(GetTickCount64()) / 1000.0;
}

void TParametersWindow::MakeRow(char letter, HFONT font) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The index is the letter's place in links_.letters, not its row on the screen, so the ids stay
  // true when the rows are reordered and Command can turn them back into letters.
  const int index =
      int(std::find(links_.letters.begin(), links_.letters.end(), letter) - links_.letters.begin());
  // Children are made with no size or position; LayRows gives them both.
  const auto make = [&](const wchar_t* type, const wchar_t* text, DWORD style, DWORD ex_style,
                        int column) {
    HWND child =
        CreateWindowExW(ex_style, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                        reinterpret_cast<HMENU>(INT_PTR(kFirstId + index * kIdsPerRow + column)),
                        instance, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
  };
  const wchar_t name[2] = {wchar_t(letter), L'\0'};
  TRowWindows row;
  row.letter = make(L"STATIC", name, SS_LEFT, 0, 0);
  row.value = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kValueColumn);
  row.low = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kLowColumn);
  row.slider = make(TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 0, kSliderColumn);
  SendMessageW(row.slider, TBM_SETRANGEMIN, FALSE, 0);
  SendMessageW(row.slider, TBM_SETRANGEMAX, FALSE, kSliderSteps);
  // A page step is a twentieth of the track.
  SendMessageW(row.slider, TBM_SETPAGESIZE, 0, kSliderSteps / 20);
  row.high = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kHighColumn);
  // A check box drawn as a push button: it flips its own state before reporting the click, which
  // is why Command reads the new state from it.
  row.play = make(L"BUTTON", kPlayText, WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, kPlayColumn);
  rows_[letter] = row;
}

void TParametersWindow::LayRows() {
  const UINT dpi = DpiOf(window_);
  int top = kMargin;
  HWND after = HWND_TOP;
  for (const TParameterRow& row : sliders_->Rows()) {
    const TRowWindows& w = rows_.at(row.letter);
    int left = kMargin;
    // Centres the box in its row: (26 - 21) / 2 is 2, so a row at 6 has its boxes at 8.
    const int box_top = top + (kRowHeight - kBoxHeight) / 2;
    const auto put = [&](HWND child, int width) {
      // The z order is the Tab order: the rows' order, left to right.
      SetWindowPos(child, after, Scaled(left, dpi), Scaled(box_top, dpi), Scaled(width, dpi),
                   Scaled(kBoxHeight, dpi), SWP_NOACTIVATE);
      after = child;
      left += width + kGap;
    };
    put(w.letter, kLetterWidth);
    put(w.value, kValueWidth);
    put(w.low, kEndWidth);
    put(w.slider, kSliderWidth);
    put(w.high, kEndWidth);
    put(w.play, kPlayWidth);
    top += kRowHeight;
  }
}

void TParametersWindow::ShowRows() {
  // While this is set, Command and WM_HSCROLL ignore the rows' notifications; otherwise values
  // written here could come back as the user's acts.
  showing_ = true;
  const HWND focus = GetFocus();
  for (const TParameterRow& row : sliders_->Rows()) {
    const TRowWindows& w = rows_.at(row.letter);
    // A box the user is typing into keeps what was typed until it is taken; the slider and a
    // sweep still show their values in it.
    const auto typing = [focus](HWND box) {
      return focus == box && SendMessageW(box, EM_GETMODIFY, 0, 0) != 0;
    };
    if (!typing(w.value) || row.playing) SetTextIfChanged(w.value, row.value_text);
    if (!typing(w.low)) SetTextIfChanged(w.low, row.low_text);
    if (!typing(w.high)) SetTextIfChanged(w.high, row.high_text);
    if (SendMessageW(w.slider, TBM_GETPOS, 0, 0) != row.position)
      SendMessageW(w.slider, TBM_SETPOS, TRUE, row.position);
    SendMessageW(w.play, BM_SETCHECK, row.playing ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextW(w.play, row.playing ? kStopText : kPlayText);
  }
  showing_ = false;
}

void TParametersWindow::Show(const std::optional<std::string>& error) {
  if (!error) return;
  const TThreadModal modal(window_);
  MessageBoxW(window_, WideFromUtf8(*error).c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
}

void TParametersWindow::Place() {
  RECT panel{}, plane{}, own{};
  GetWindowRect(WindowOf(panel_), &panel);
  GetWindowRect(WindowOf(plane_), &plane);
  GetWindowRect(window_, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  const UINT dpi = DpiOf(window_);
  // Example at 96 dots per inch: with the panel's left at 100, a window 270 wide and the plane's
  // left at 350, the right edge 370 passes 342. If the panel also ends high enough that the window
  // would start above the plane's bottom, the place below the plane is taken.
  POINT at{panel.left, panel.bottom + Scaled(kWindowGap, dpi)};
  // Below the panel it would reach under the plane: below the plane instead, clear of both.
  if (plane.left > panel.left && at.x + width > plane.left - Scaled(kWindowGap, dpi) &&
      at.y < plane.bottom)
    at = {plane.left, std::max(panel.bottom, plane.bottom) + Scaled(kWindowGap, dpi)};
  SetWindowPos(window_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TParametersWindow::Open() {
  sliders_->Refresh();
  if (sliders_->Reorder()) LayRows();
  ShowRows();
  // Only the first opening places the window; afterwards it comes back where the user left it.
  if (!placed_) {
    Place();
    placed_ = true;
  }
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

void TParametersWindow::TakeEnd(char letter, bool high) {
  const TRowWindows& w = rows_.at(letter);
  const std::string text = Utf8FromWide(TextOf(high ? w.high : w.low));
  const TParameterRow& now = sliders_->Row(letter);
  // Leaving a box whose text is unchanged does nothing, so tabbing through the ends neither
  // retakes them nor raises an error.
  if (text == (high ? now.high_text : now.low_text)) return;
  Show(sliders_->TypeEnd(letter, high, text));
  ShowRows();
}

void TParametersWindow::Command(WORD id, WORD code, HWND) {
  // Tested before the row ids, since these commands also lie above kFirstId and would otherwise be
  // decoded as a row and a column.
  if (id >= kFirstSweepCommand && id < kFirstSweepCommand + links_.letters.size())
    return AskSaveSweep(links_.letters[id - kFirstSweepCommand]);
  if (id == IDOK) {
    // Return in a box: the value box draws with its text, an end's box takes the end.
    const HWND focus = GetFocus();
    for (const auto& [letter, w] : rows_) {
      if (focus == w.value) {
        Show(sliders_->TypeValue(letter, Utf8FromWide(TextOf(w.value))));
        ShowRows();
      } else if (focus == w.low || focus == w.high) {
        TakeEnd(letter, focus == w.high);
      }
    }
    return;
  }
  if (id < kFirstId) return;
  // Undoes MakeRow's numbering: 1012 gives 12 / 8 = 1 and 12 % 8 = 4, the high end of the second
  // letter.
  const int index = (id - kFirstId) / kIdsPerRow, column = (id - kFirstId) % kIdsPerRow;
  if (index >= int(links_.letters.size())) return;
  const char letter = links_.letters[std::size_t(index)];
  if ((column == kLowColumn || column == kHighColumn) && code == EN_KILLFOCUS && !showing_)
    TakeEnd(letter, column == kHighColumn);
  if (column == kPlayColumn && code == BN_CLICKED && !showing_) {
    const bool on = SendMessageW(rows_.at(letter).play, BM_GETCHECK, 0, 0) == BST_CHECKED;
    sliders_->Play(letter, on, Now());
    // One timer serves all sweeps; setting it again under the same id restarts it and adds no
    // second one. When the last sweep is stopped by its button, the timer ends at the next Tick
    // that returns false.
    if (sliders_->Playing()) SetTimer(window_, kSweepTimer, kSweepTickMs, nullptr);
    ShowRows();
  }
}

LRESULT TParametersWindow::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HSCROLL: {
      const HWND slider = reinterpret_cast<HWND>(lparam);
      for (const auto& [letter, w] : rows_)
        if (w.slider == slider && !showing_) {
          // The position is asked of the track bar because WM_HSCROLL carries it only for thumb
          // moves, not for keys or page clicks.
          sliders_->MoveSlider(letter, int(SendMessageW(slider, TBM_GETPOS, 0, 0)));
          ShowRows();
        }
      return 0;
    }
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_TIMER:
      if (wparam == kSweepTimer) {
        if (!sliders_->Tick(Now())) KillTimer(window_, kSweepTimer);
        // Runs after the last Tick as well, so that the final value and the button's state are
        // shown.
        ShowRows();
      }
      return 0;
    case kPressMessage:
      paced_.Run();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) {
        // The equation or the values may have changed meanwhile.
        sliders_->Refresh();
        if (sliders_->Reorder()) LayRows();
        ShowRows();
      }
      break;
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(wparam) == sweep_menu_) {
        // The letters in the rows' order, which may have changed since.
        while (GetMenuItemCount(sweep_menu_) > 0) DeleteMenu(sweep_menu_, 0, MF_BYPOSITION);
        for (const TParameterRow& row : sliders_->Rows()) {
          // The command carries the index among links_.letters, as Command expects. With letters
          // a, b, c and c shown first, the first entry still gets 2002.
          const std::size_t index =
              std::size_t(std::find(links_.letters.begin(), links_.letters.end(), row.letter) -
                          links_.letters.begin());
          const std::wstring label =
              L"Save Sweep of " + std::wstring(1, wchar_t(row.letter)) + L"\u2026";
          AppendMenuW(sweep_menu_, MF_STRING, kFirstSweepCommand + index, label.c_str());
        }
      }
      break;
    case WM_CLOSE:
      // Closing only hides it, as the panel's close does; the sweeps stop.
      for (const TParameterRow& row : sliders_->Rows())
        if (row.playing) sliders_->Play(row.letter, false, Now());
      // Returning without DefWindowProcW keeps the window alive, and a timer left running would go
      // on ticking behind the hidden window.
      KillTimer(window_, kSweepTimer);
      ShowRows();
      ShowWindow(window_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void TParametersWindow::AskSaveSweep(char letter) {
  std::vector<wchar_t> file(kMaxPath, L'\0');
  // The copy leaves out the terminator; the zero-filled buffer supplies it. The dialog reads the
  // suggested name from this buffer and writes the chosen path over it.
  std::copy(std::begin(kSuggestedSweepName), std::end(kSuggestedSweepName) - 1, file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = L"Animated PNG pictures (*.png)\0*.png\0";
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kMaxPath;
  // Asked for no characters, the call returns the size with the terminator; the second returns the
  // length without it. For a folder of 7 characters that is 8, then 7.
  if (folder_.empty()) {
    folder_.resize(GetCurrentDirectoryW(0, nullptr));
    folder_.resize(GetCurrentDirectoryW(DWORD(folder_.size()), folder_.data()));
  }
  dialog.lpstrInitialDir = folder_.c_str();
  dialog.lpstrTitle = kSaveSweepCaption;
  dialog.lpstrDefExt = L"png";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  {
    // The block ends this modal guard before the sweep is saved; the message box below takes its
    // own.
    const TThreadModal modal(window_);
    if (!GetSaveFileNameW(&dialog)) return;
  }
  const std::wstring path(file.data());
  // nFileOffset is where the file name begins, so the folder keeps its trailing backslash:
  // C:\\Pics\\a.png has offset 8 and leaves C:\\Pics\\.
  folder_ = path.substr(0, dialog.nFileOffset);
  if (!links_.save_sweep) return;
  // Looked up after the dialog, whose own message loop lets the timer and other messages run
  // meanwhile; the ends are those in force when the save starts.
  const TParameterRow& row = sliders_->Row(letter);
  std::string message;
  const bool saved = links_.save_sweep(letter, row.low, row.high, Utf8FromWide(path), message);
  // An empty message shows no box, whatever the result was; otherwise the result only picks the
  // icon.
  if (message.empty()) return;
  const TThreadModal modal(window_);
  MessageBoxW(window_, WideFromUtf8(message).c_str(), kSaveSweepCaption,
              MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONERROR));
}

}  // namespace platform::win32
