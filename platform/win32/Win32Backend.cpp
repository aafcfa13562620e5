#include "Win32Backend.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BusyFeedback.h"
#include "Dpi.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "PastedText.h"
#include "WideText.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

namespace {

constexpr wchar_t kFormClass[] = L"ImplicitCurveForm";
constexpr wchar_t kPanelClass[] = L"ImplicitCurvePanel";
constexpr wchar_t kImageClass[] = L"ImplicitCurveImage";

// The program's icon among its resources (programs/window/main_win32.rc); a program without one
// gets the system's.
constexpr int kIconResource = 1;

// Fixed-size frames: a caption with the close and minimise boxes, no sizing border and no
// maximise box.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The layouts name Windows bitmap fonts, which do not scale; the system's TrueType sans-serif
// of the same character height looks the nearest at any scale.
constexpr wchar_t kFontFace[] = L"Microsoft Sans Serif";
// The smallest character height a label steps down to when its text runs wider than its box.
constexpr int kSmallestLabelFont = 6;
// A box's room for text: its sunken edge and the margins set inside it, on each side.
constexpr int kEditEdge = 2;
constexpr int kEditMargin = 2;

TWin32Backend* backend_instance = nullptr;

TControl* ControlOf(HWND window) {
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

std::wstring WindowText(HWND window) {
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TControl* control = ControlOf(window);
  if (backend_instance == nullptr || control == nullptr || control->Kind() != TControlKind::Form)
    return DefWindowProcW(window, message, wparam, lparam);
  return backend_instance->FormMessage(static_cast<TForm&>(*control), window, message, wparam,
                                       lparam);
}

LRESULT CALLBACK ImageProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (backend_instance == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return backend_instance->ImageMessage(window, message, wparam, lparam);
}

void RegisterClasses() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = FormProcedure;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  if (form.hIcon == nullptr) form.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = DefWindowProcW;
  panel.hIcon = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);

  WNDCLASSEXW image = panel;
  image.lpfnWndProc = ImageProcedure;
  image.hCursor = LoadCursorW(nullptr, IDC_CROSS);  // pointing at a spot of the plane
  image.hbrBackground = nullptr;                    // the picture paints every pixel
  image.lpszClassName = kImageClass;
  RegisterClassExW(&image);
}

// Puts the clipboard's text into the box in place of its selection, only up to the text's first
// line break (PastedText.h), as the user's own edit.
void PasteFirstLine(HWND edit) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit)) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (text.empty()) return;
  const std::wstring line = WideFromUtf8(FirstLine(Utf8FromWide(text)));
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
}

// Every way of pasting into a box (Ctrl+V, Shift+Insert, the box's own menu) arrives as
// WM_PASTE.
LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR) {
  if (message == WM_PASTE) {
    if ((GetWindowLongW(window, GWL_STYLE) & ES_READONLY) == 0) PasteFirstLine(window);
    return 0;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}
constexpr UINT_PTR kEditSubclass = 1;

// Shows a box's first characters wherever they fit, keeping its selection. Wine's edit control
// keeps the horizontal offset that a longer text, or a selection to the end, once needed: a
// shorter text then hides its start ("^2+y^2-1" for "x^2+y^2-1"), and so does a box left by Tab.
// The caret at 0 scrolls to the start; the selection put back scrolls only as far as its end
// needs, which is nowhere when the text fits.
void ScrollToStart(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  SendMessageW(edit, EM_SETSEL, start, end);
}

COLORREF ReadAsTint() {
  return RGB(kReadAsTint.rgbRed, kReadAsTint.rgbGreen, kReadAsTint.rgbBlue);
}

bool IsFocusable(const TControl& control) {
  const TControlKind kind = control.Kind();
  return kind == TControlKind::Button || kind == TControlKind::Edit ||
         kind == TControlKind::CheckBox;
}

}  // namespace

HWND WindowOf(const TControl& control) {
  return static_cast<HWND>(control.Peer);
}

TWin32Backend::TWin32Backend()
    : gate_([this] { ScheduleChangedImages(false); }, [this] { CloseMainForm(); },
            [this] { ShowGateState(); }) {
  backend_instance = this;
  DeclareDpiAware();
  RegisterClasses();
}

TWin32Backend::~TWin32Backend() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  if (read_as_brush_ != nullptr) DeleteObject(read_as_brush_);
  if (backend_instance == this) backend_instance = nullptr;
}

HWND TWin32Backend::CreatePeer(TControl& control, HWND parent) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const wchar_t* window_class = nullptr;
  DWORD style = parent != nullptr ? WS_CHILD | WS_CLIPSIBLINGS : kFormStyle;
  DWORD ex_style = 0;
  switch (control.Kind()) {
    case TControlKind::Form:
      window_class = kFormClass;
      ex_style = kFormExStyle;
      break;
    case TControlKind::Panel:
      window_class = kPanelClass;
      style |= WS_CLIPCHILDREN;
      ex_style = WS_EX_CONTROLPARENT;
      break;
    case TControlKind::Image:
      window_class = kImageClass;
      break;
    case TControlKind::Button:
      window_class = L"BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case TControlKind::Edit:
      window_class = L"EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case TControlKind::CheckBox:
      window_class = L"BUTTON";
      style |= BS_AUTOCHECKBOX | WS_TABSTOP;
      break;
    case TControlKind::StaticText:
      window_class = L"STATIC";
      style |= SS_LEFT | SS_NOPREFIX;
      break;
  }
  const HMENU id = parent != nullptr ? reinterpret_cast<HMENU>(INT_PTR(next_id_++)) : nullptr;
  HWND window = CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, parent, id,
                                instance, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  control.Peer = window;
  if (control.Kind() == TControlKind::Edit) {
    SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // the boxes have no length limit
    SetWindowSubclass(window, EditProcedure, kEditSubclass, 0);
  }
  if (control.Kind() == TControlKind::Image)
    images_[window] = std::make_unique<TImageView>(static_cast<TImage&>(control), window);
  if (control.Kind() == TControlKind::Form) forms_[window] = static_cast<TForm*>(&control);
  for (TControl* child : control.Children()) CreatePeer(*child, window);
  ControlChanged(control);
  return window;
}

void TWin32Backend::FormCreated(TForm& form) {
  // Shown only once its construction is complete, so that the last form built comes up last
  // and keeps the focus.
  constructing_.push_back(&form);
  CreatePeer(form, nullptr);
  ApplyTabOrder(form);
}

void TWin32Backend::FormConstructed(TForm& form) {
  std::erase(constructing_, &form);
  TBackend::FormConstructed(form);
}

// The dialog keys move through the tab stops in the order of the windows, so the focusable
// controls are put in tab order behind the others.
void TWin32Backend::ApplyTabOrder(TForm& form) {
  std::vector<TControl*> focusable;
  for (TControl* child : form.Children())
    if (IsFocusable(*child)) focusable.push_back(child);
  std::stable_sort(focusable.begin(), focusable.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  for (TControl* control : focusable)
    SetWindowPos(WindowOf(*control), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HFONT TWin32Backend::Font(int height, UINT dpi) {
  const auto key = std::make_pair(height, dpi);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  HFONT font = CreateFontW(-Scaled(height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace);
  fonts_[key] = font;
  return font;
}

// The largest character height, from the given one down to kSmallestLabelFont, at which the
// text fits the width.
int TWin32Backend::FittingHeight(const std::string& caption, int height, int width, UINT dpi) {
  const std::wstring text = WideFromUtf8(caption);
  HDC dc = GetDC(nullptr);
  for (; height > kSmallestLabelFont; --height) {
    HGDIOBJ old = SelectObject(dc, Font(height, dpi));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    if (size.cx <= width) break;
  }
  ReleaseDC(nullptr, dc);
  return height;
}

HFONT TWin32Backend::FontFor(const TControl& control, UINT dpi) {
  const int height = std::max(control.Font.Height, 1);
  // A label's text must be readable whole within its box: where the font at the layout's
  // height runs wider than the box, it steps down in size until it fits.
  if (control.Kind() == TControlKind::StaticText)
    return Font(FittingHeight(control.Caption(), height, Scaled(control.Width, dpi), dpi), dpi);
  // So must a box's text as the layout gives it (the default equation): the system's font for
  // the layout's is wider than the one it was drawn with. The size is chosen once, for that
  // text, so that it stays as the user types.
  if (control.Kind() == TControlKind::Edit) {
    const auto [fitted, made] = edit_heights_.try_emplace(&control, height);
    if (made)
      fitted->second = FittingHeight(control.Caption(), height,
                                     control.Width - 2 * (kEditEdge + kEditMargin), kLayoutDpi);
    return Font(fitted->second, dpi);
  }
  return Font(height, dpi);
}

// The form's client area is its outer size less the frame it was designed with; its frame is
// the system's. Both, and the position, grow with the monitor's scale.
void TWin32Backend::PlaceForm(TForm& form) {
  HWND window = WindowOf(form);
  const UINT dpi = DpiOf(window);
  const RECT outer = OuterRect(Scaled(std::max(form.Width - kFormFrameWidth, 0), dpi),
                               Scaled(std::max(form.Height - kFormFrameHeight, 0), dpi), kFormStyle,
                               kFormExStyle, dpi);
  SetWindowPos(window, nullptr, Scaled(form.Left, dpi), Scaled(form.Top, dpi),
               outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Backend::PlaceChild(TControl& control) {
  HWND window = WindowOf(control);
  const UINT dpi = DpiOf(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control, dpi)), FALSE);
  // A font sets a box's margins anew; they are kept narrow and known, for the text's room.
  if (control.Kind() == TControlKind::Edit)
    SendMessageW(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(Scaled(kEditMargin, dpi), Scaled(kEditMargin, dpi)));
  SetWindowPos(window, nullptr, Scaled(control.Left, dpi), Scaled(control.Top, dpi),
               Scaled(control.Width, dpi), Scaled(control.Height, dpi),
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (TControl* child : control.Children()) PlaceChild(*child);
}

void TWin32Backend::ControlChanged(TControl& control) {
  HWND window = WindowOf(control);
  if (window == nullptr) return;
  const std::wstring caption = WideFromUtf8(control.Caption());
  switch (control.Kind()) {
    case TControlKind::Form: {
      SetWindowTextW(window, caption.c_str());
      if (Application != nullptr && Application->MainForm() == &control) ShowWaitingTitle();
      PlaceForm(static_cast<TForm&>(control));
      const bool constructing = std::ranges::find(constructing_, &control) != constructing_.end();
      if (control.Visible() && !IsWindowVisible(window) && !constructing) {
        // Activating the form gives the focus to its first control in tab order.
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetActiveWindow(window);
      } else if (!control.Visible() && IsWindowVisible(window)) {
        ShowWindow(window, SW_HIDE);
      }
      return;
    }
    case TControlKind::Button:
    case TControlKind::StaticText:
      SetWindowTextW(window, caption.c_str());
      break;
    case TControlKind::Edit:
      if (WindowText(window) != caption) {
        setting_text_ = true;
        SetWindowTextW(window, caption.c_str());
        setting_text_ = false;
        ScrollToStart(window);
      }
      ShowReadAs(static_cast<TEdit&>(control));
      break;
    case TControlKind::CheckBox:
      SetWindowTextW(window, caption.c_str());
      SendMessageW(window, BM_SETCHECK,
                   static_cast<TCheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case TControlKind::Panel:
    case TControlKind::Image:
      break;
  }
  PlaceChild(control);
  ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
}

LRESULT TWin32Backend::FormMessage(TForm& form, HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lparam);
      TControl* control = from != nullptr ? ControlOf(from) : nullptr;
      if (control == nullptr) return 0;  // the dialog keys' IDOK and IDCANCEL: nothing to do
      const WORD code = HIWORD(wparam);
      if (control->Kind() == TControlKind::Button && code == BN_CLICKED)
        gate_.Clicked(static_cast<TButton&>(*control));
      else if (control->Kind() == TControlKind::CheckBox && code == BN_CLICKED)
        static_cast<TCheckBox*>(control)->CheckedByUser(SendMessageW(from, BM_GETCHECK, 0, 0) ==
                                                        BST_CHECKED);
      else if (control->Kind() == TControlKind::Edit && code == EN_CHANGE && !setting_text_)
        EditedByUser(static_cast<TEdit&>(*control), from);
      else if (control->Kind() == TControlKind::Edit && code == EN_KILLFOCUS)
        SendMessageW(from, EM_SETSEL, 0, 0);  // a box left shows its start, as it did before
      return 0;
    }
    case WM_CTLCOLOREDIT: {
      // A box read other than as typed is tinted (TEdit::ReadAs).
      HWND from = reinterpret_cast<HWND>(lparam);
      const TControl* control = ControlOf(from);
      if (control == nullptr || control->Kind() != TControlKind::Edit ||
          static_cast<const TEdit*>(control)->ReadAs().empty())
        break;
      if (read_as_brush_ == nullptr) read_as_brush_ = CreateSolidBrush(ReadAsTint());
      SetBkColor(reinterpret_cast<HDC>(wparam), ReadAsTint());
      return reinterpret_cast<LRESULT>(read_as_brush_);
    }
    case WM_CLOSE: {
      if (!gate_.MayClose(form)) return 0;
      // Closing the panel only hides it; closing the main form ends the event loop.
      ShowWindow(window, SW_HIDE);
      form.VisibilityChangedByUser(false);
      if (Application != nullptr && Application->MainForm() == &form) {
        quit_ = true;
        PostQuitMessage(0);
      }
      return 0;
    }
    case WM_ACTIVATE: {
      // As a dialog does: the focus goes back to the control that had it when the form was
      // left, or to the first in tab order.
      if (LOWORD(wparam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(window, focus))
          last_focus_[window] = focus;
        return 0;
      }
      HWND focus = last_focus_.contains(window) ? last_focus_[window] : nullptr;
      if (focus == nullptr || !IsWindow(focus)) focus = GetNextDlgTabItem(window, nullptr, FALSE);
      if (focus != nullptr) {
        SetFocus(focus);
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      // Over every control of the form, the frame keeping its own.
      if (busy_cursor_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the whole form is laid out again at it.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      for (TControl* child : form.Children()) PlaceChild(*child);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT TWin32Backend::ImageMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto found = images_.find(window);
  TImageView* view = found != images_.end() ? found->second.get() : nullptr;
  if (view == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    view->Paint(dc, paint.rcPaint);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // the picture covers it
  LRESULT result = 0;
  if (view->Addition() != nullptr &&
      view->Addition()->ImageMessage(window, message, wparam, lparam, result))
    return result;
  return DefWindowProcW(window, message, wparam, lparam);
}

void TWin32Backend::EditedByUser(TEdit& edit, HWND window) {
  edit.TextEditedByUser(Utf8FromWide(WindowText(window)));
  if (!edit.ReadAs().empty()) {
    edit.ReadAsDroppedByUser();
    ShowReadAs(edit);
  }
  ScrollToStart(window);
}

// The note's tint is painted through WM_CTLCOLOREDIT; its tip is a tool of one tooltip window
// for all the boxes, over the box's whole area.
void TWin32Backend::ShowReadAs(TEdit& edit) {
  HWND window = WindowOf(edit);
  InvalidateRect(window, nullptr, TRUE);
  if (read_as_tip_ == nullptr) {
    if (edit.ReadAs().empty()) return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    read_as_tip_ = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(window, GA_ROOT),
        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (read_as_tip_ == nullptr) return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(window);
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  SendMessageW(read_as_tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (edit.ReadAs().empty()) return;
  std::wstring text = WideFromUtf8(ReadAsTip(edit.ReadAs()));
  tool.lpszText = text.data();  // the tooltip keeps its own copy
  SendMessageW(read_as_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TWin32Backend::SetDefaultButton(TForm& form, TButton& button) {
  default_buttons_[WindowOf(form)] = &button;
}

void TWin32Backend::Activate(TForm& form) {
  form.SetVisible(true);
  SetForegroundWindow(WindowOf(form));
}

void TWin32Backend::SetDialogWindow(HWND window, bool on) {
  if (on)
    dialog_windows_.insert(window);
  else
    dialog_windows_.erase(window);
}

void TWin32Backend::SetImageAddition(TImage& image, TImageAddition* addition) {
  if (const auto found = images_.find(WindowOf(image)); found != images_.end())
    found->second->SetAddition(addition);
}

void TWin32Backend::ScheduleChangedImages(bool paced) {
  for (auto& [window, view] : images_) view->ScheduleChanges(paced);
}

void TWin32Backend::PaintChangesNow() {
  for (auto& [window, view] : images_) {
    view->ScheduleChanges(false);
    UpdateWindow(window);
  }
}

void TWin32Backend::RepaintNow(TImage& image) {
  if (HWND window = WindowOf(image)) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
}

TForm* TWin32Backend::OurForm(HWND window) const {
  const auto found = forms_.find(window);
  return found != forms_.end() ? found->second : nullptr;
}

void TWin32Backend::Dispatch(MSG& message) {
  if (message.message == WM_MOUSEWHEEL) {
    // The wheel turns what is under the pointer, whichever window has the focus.
    const POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    if (HWND under = WindowFromPoint(at); images_.contains(under)) message.hwnd = under;
  }
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (OurForm(root) != nullptr) {
    // The image additions' shortcuts work from every form.
    const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    if (key) {
      for (const auto& [window, view] : images_)
        if (view->Addition() != nullptr && view->Addition()->FormKey(message)) return;
    }
    if (message.message == WM_KEYDOWN) {
      HWND focus = GetFocus();
      TControl* control = focus != nullptr && IsChild(root, focus) ? ControlOf(focus) : nullptr;
      const TControlKind kind = control != nullptr ? control->Kind() : TControlKind::Form;
      // Return and the keypad's Enter press the focused button, as Space does.
      if (message.wParam == VK_RETURN && kind == TControlKind::Button) {
        gate_.Clicked(static_cast<TButton&>(*control));
        return;
      }
      if (message.wParam == VK_RETURN && kind == TControlKind::Edit) {
        if (const auto found = default_buttons_.find(root); found != default_buttons_.end()) {
          gate_.Clicked(*found->second);
          return;
        }
      }
      // Ctrl+A selects a box's whole text, as in every other text box the user knows; the
      // system's edit control leaves it to the program.
      if (message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && kind == TControlKind::Edit) {
        SendMessageW(focus, EM_SETSEL, 0, -1);
        return;
      }
    }
    if (IsDialogMessageW(root, &message)) return;
  } else if (root != nullptr && dialog_windows_.contains(root) &&
             IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TWin32Backend::PumpWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = true;
      continue;
    }
    Dispatch(message);
  }
}

void TWin32Backend::ProcessMessages() {
  ShowBusyState();
  ScheduleChangedImages(true);
  gate_.RunWaitingClick();
  PumpWaitingMessages();
}

// While the program waits for a long computation its own rounds of events are far apart:
// events are let through here so that Exit and the closing of a window still work at once.
void TWin32Backend::ProcessMessagesWhileBusy() {
  if (!gate_.EnterBusy()) return;
  ShowBusyState();
  ScheduleChangedImages(true);
  PumpWaitingMessages();
  gate_.LeaveBusy();
}

void TWin32Backend::Run(TForm*) {
  MSG message;
  while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void TWin32Backend::CloseMainForm() {
  if (Application != nullptr && Application->MainForm() != nullptr)
    PostMessageW(WindowOf(*Application->MainForm()), WM_CLOSE, 0, 0);
}

// Shows the busy cursor once a drawing has run a moment, and in the main form's title what waits
// for it; both go when the drawing ends.
void TWin32Backend::ShowGateState() {
  if (gate_.HandlersRunning() == 0) {
    handler_started_ = 0;
    ShowBusyCursor(false);
  } else if (handler_started_ == 0) {
    handler_started_ = GetTickCount64();
  }
  ShowWaitingTitle();
}

void TWin32Backend::ShowBusyState() {
  if (handler_started_ != 0 && GetTickCount64() - handler_started_ >= ULONGLONG(kBusyCursorDelayMs))
    ShowBusyCursor(true);
}

void TWin32Backend::ShowBusyCursor(bool shown) {
  if (shown == busy_cursor_) return;
  busy_cursor_ = shown;
  // The cursor changes where the pointer is now, not at its next move.
  POINT at;
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under == nullptr || OurForm(GetAncestor(under, GA_ROOT)) == nullptr) return;
  const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
}

void TWin32Backend::ShowWaitingTitle() {
  if (Application == nullptr || Application->MainForm() == nullptr) return;
  const TForm& main_form = *Application->MainForm();
  if (HWND window = WindowOf(main_form))
    SetWindowTextW(window, WideFromUtf8(PlaneTitle(main_form.Caption(), modes_,
                                                   gate_.HasWaitingClicks(), gate_.ClosePending()))
                               .c_str());
}

void TWin32Backend::ShowFaithfulMode(bool on) {
  modes_.faithful = on;
  ShowWaitingTitle();
}

void TWin32Backend::ShowRelationMode(bool on) {
  modes_.relations = on;
  ShowWaitingTitle();
}

void TWin32Backend::ShowError(std::string_view text) {
  ScheduleChangedImages(false);
  // The box waits for the user, not the program: the busy cursor leaves while it is up, and
  // comes back a moment after it should a drawing go on.
  ShowBusyCursor(false);
  TForm* owner = error_box_owner_ ? error_box_owner_() : nullptr;
  ShowErrorBox(text, owner != nullptr ? WindowOf(*owner) : nullptr);
  if (handler_started_ != 0) handler_started_ = GetTickCount64();
}

void TWin32Backend::Halt(int exit_code) {
  // Ends at once, also from inside a scan: no event loop gets to run again, and threads still
  // computing are not waited for.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), UINT(exit_code));
  std::_Exit(exit_code);
}

}  // namespace platform::win32
