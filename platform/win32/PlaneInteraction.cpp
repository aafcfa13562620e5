#include "PlaneInteraction.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Dpi.h"
#include "FamilyDialog.h"
#include "PngFile.h"
#include "ThreadModal.h"
#include "WideText.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

namespace {

constexpr UINT_PTR kTipId = 1;
// The equation box's subclass, among the others it may have.
constexpr UINT_PTR kEquationBoxSubclass = 1;
// The equation box's tip breaks its lines this wide, in the layout's pixels.
constexpr int kEquationTipWidth = 320;
// The longest path the save dialog hands back.
constexpr DWORD kMaxPath = 32768;

// Windows sets what follows a tab in a menu item's text in a column of its own, so an entry
// without a shortcut gets no tab.
std::wstring MenuText(const TPlaneMenuEntry& entry) {
  std::wstring text = WideFromUtf8(entry.label);
  if (const std::string keys = ShortcutText(entry.shortcut); !keys.empty())
    text += L"\t" + WideFromUtf8(keys);
  return text;
}

// The table's key (PlaneMenu.h) of a virtual key, or 0.
char TableKey(WPARAM key) {
  // The virtual keys of letters and of the upper digits equal their ASCII codes, so the cast is
  // enough. The keypad's digits have other codes and give 0.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return char(key);
  if (key == VK_OEM_MINUS || key == VK_SUBTRACT) return '-';  // the keypad's too
  if (key == VK_LEFT) return kLeftArrowKey;
  return 0;
}

// A text box keeps Ctrl+C for its own text.
bool IsTextBox(HWND window) {
  // A longer class name is cut to fit and so cannot equal "Edit". Class names ignore case, hence
  // the comparison.
  wchar_t name[16] = L"";
  return window != nullptr && GetClassNameW(window, name, int(std::size(name))) > 0 &&
         _wcsicmp(name, L"Edit") == 0;
}

// The clipboard format's name under which programs exchange PNG files' bytes.
constexpr wchar_t kPngClipboardFormat[] = L"PNG";

// The picture's PNG file in memory the clipboard can own; null when it cannot be made.
HGLOBAL PngForClipboard(const TBitmap& bitmap) {
  std::vector<std::uint8_t> file;
  std::string reason;
  if (!picture::EncodePalettePng(bitmap, file, reason)) return nullptr;
  // The clipboard takes movable global memory only. The block belongs to the caller until
  // SetClipboardData accepts it.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, file.size());
  if (memory == nullptr) return nullptr;
  void* bytes = GlobalLock(memory);
  if (bytes == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(bytes, file.data(), file.size());
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

TPlaneInteraction::TPlaneInteraction(TWin32Backend& backend, TPlaneParts parts)
    : backend_(backend),
      views_(std::move(parts), [this] { backend_.Press(views_.Parts().start); }) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, Plane(), nullptr, GetModuleHandleW(nullptr),
                         nullptr);
  // The tip follows the pointer itself, placed by the program: a tracking tool.
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = Plane();
  tool.uId = kTipId;
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  backend_.SetImageAddition(views_.Parts().image, this);

  // The equation box's tip: a tool over the whole box, its text set as the pointer comes.
  if (HWND box = EquationBox()) {
    equation_tip_ = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(box, GA_ROOT),
        nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW box_tool{};
    box_tool.cbSize = TTTOOLINFOW_V2_SIZE;
    box_tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    box_tool.hwnd = GetParent(box);
    box_tool.uId = reinterpret_cast<UINT_PTR>(box);
    box_tool.lpszText = equation_tip_text_.data();
    SendMessageW(equation_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&box_tool));
    // A wide tip breaks into lines.
    SendMessageW(equation_tip_, TTM_SETMAXTIPWIDTH, 0, Scaled(kEquationTipWidth, DpiOf(box)));
    // Set after the tip window's own, so that it sees each move first.
    SetWindowSubclass(box, EquationBoxMessage, kEquationBoxSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
  }
  // The error box of a relation that cannot be read belongs to the panel, so that the panel is
  // the active window as the box closes (an activation asked for then would come too late for
  // the window manager, which gives the focus back to the window that had it before the box).
  backend_.SetErrorBoxOwner(
      [this]() -> TForm* { return UnreadRelation() ? &views_.Parts().panel : nullptr; });
  if (Application != nullptr) Application->OnErrorBoxClosed = [this] { SelectUnreadRelation(); };
}

TPlaneInteraction::~TPlaneInteraction() {
  if (Application != nullptr) Application->OnErrorBoxClosed = nullptr;
  backend_.SetErrorBoxOwner(nullptr);
  if (HWND box = EquationBox()) RemoveWindowSubclass(box, EquationBoxMessage, kEquationBoxSubclass);
  if (equation_tip_ != nullptr) DestroyWindow(equation_tip_);
  backend_.SetImageAddition(views_.Parts().image, nullptr);
  if (tip_ != nullptr) DestroyWindow(tip_);
}

HWND TPlaneInteraction::EquationBox() const {
  return WindowOf(views_.Parts().equation);
}

LRESULT CALLBACK TPlaneInteraction::EquationBoxMessage(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_MOUSEMOVE) reinterpret_cast<TPlaneInteraction*>(self)->UpdateEquationTip();
  return DefSubclassProc(window, message, wparam, lparam);
}

void TPlaneInteraction::UpdateEquationTip() {
  const TPlaneParts& parts = views_.Parts();
  // A note of the box's own (how the program read it) comes first.
  const std::wstring text = parts.equation.ReadAs().empty()
                                ? WideFromUtf8(EquationTip(parts.equation.Text(), parts.relations))
                                : std::wstring();
  if (text == equation_tip_text_) return;
  equation_tip_text_ = text;
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = GetParent(EquationBox());
  tool.uId = reinterpret_cast<UINT_PTR>(EquationBox());
  tool.lpszText = equation_tip_text_.data();
  SendMessageW(equation_tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::optional<TTextSpan> TPlaneInteraction::UnreadRelation() const {
  const TPlaneParts& parts = views_.Parts();
  return parts.unread ? parts.unread() : std::nullopt;
}

void TPlaneInteraction::SelectUnreadRelation() {
  const TPlaneParts& parts = views_.Parts();
  const std::optional<TTextSpan> unread = UnreadRelation();
  HWND box = EquationBox();
  if (!unread || box == nullptr) return;
  backend_.Activate(parts.panel);
  SetFocus(box);
  const TTextSpan units = Utf16Span(parts.equation.Text(), *unread);
  SendMessageW(box, EM_SETSEL, units.from, units.from + units.length);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

HWND TPlaneInteraction::Plane() const {
  return WindowOf(views_.Parts().image);
}

HWND TPlaneInteraction::Window() const {
  return WindowOf(views_.Parts().window);
}

POINT TPlaneInteraction::PlanePixel(POINT client) const {
  // The picture's pixels are blocks of the screen's: positions count in the picture's.
  const UINT dpi = DpiOf(Plane());
  // At one and a half times kLayoutDpi, client x 150 becomes pixel 100. MulDiv rounds to the
  // nearest, so 151 becomes 101.
  return {MulDiv(client.x, int(kLayoutDpi), int(dpi)), MulDiv(client.y, int(kLayoutDpi), int(dpi))};
}

RECT TPlaneInteraction::Band() const {
  const UINT dpi = DpiOf(Plane());
  // Sorting the corners lets a drag go in any direction: from (50, 80) to (20, 90) gives left 20,
  // top 80, right 50, bottom 90 before scaling.
  return {Scaled(std::min(drag_from_.x, drag_to_.x), dpi),
          Scaled(std::min(drag_from_.y, drag_to_.y), dpi),
          Scaled(std::max(drag_from_.x, drag_to_.x), dpi),
          Scaled(std::max(drag_from_.y, drag_to_.y), dpi)};
}

// True ends the message here with result as the window's answer; false hands it on to the system's
// default handling.
bool TPlaneInteraction::ImageMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     LRESULT& result) {
  result = 0;
  // The macros keep the sign, which matters under capture and on monitors left of or above the
  // main one. For messages that carry no position the value is meaningless and unused.
  const POINT client{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_LBUTTONDOWN:
      if (dragging_) return false;
      dragging_ = true;
      drag_from_ = drag_to_ = PlanePixel(client);
      // With the capture, moves and the release arrive here even outside the window; otherwise a
      // drag let go elsewhere would never end.
      SetCapture(window);
      return true;
    case WM_MOUSEMOVE: {
      // A request for WM_MOUSELEAVE is spent once the message comes, so that message clears the
      // flag and the next move asks again. A failed request is also retried at the next move.
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        tracking_leave_ = TrackMouseEvent(&track) != FALSE;
      }
      if (dragging_) {
        // The band stays on the plane however far the pointer goes.
        const POINT at = PlanePixel(client);
        // The old band must be read before drag_to_ changes: both areas need repainting, or a
        // shrinking band would leave its former edge behind. A band going from 10..50 to 10..30
        // repaints 9..51 across.
        RECT before = Band();
        drag_to_ = {std::clamp<LONG>(at.x, 0, views_.Parts().image.Width),
                    std::clamp<LONG>(at.y, 0, views_.Parts().image.Height)};
        RECT after = Band();
        UnionRect(&before, &before, &after);
        InflateRect(&before, 1, 1);
        InvalidateRect(window, &before, FALSE);
      }
      RECT area;
      GetClientRect(window, &area);
      // During a drag the capture also brings moves from outside the window, where the tip has
      // nothing to point at.
      if (PtInRect(&area, client))
        ShowTip(client);
      else
        HideTip();
      return dragging_;
    }
    case WM_LBUTTONUP: {
      if (!dragging_) return false;
      const POINT to = PlanePixel(client);
      // Cleared before the capture goes, because ReleaseCapture sends WM_CAPTURECHANGED at once
      // and that case would otherwise treat the drag as broken off.
      dragging_ = false;
      ReleaseCapture();
      InvalidateRect(window, nullptr, FALSE);
      Report(views_.ZoomTo({drag_from_.x, drag_from_.y, to.x, to.y}));
      return true;
    }
    case WM_MOUSEWHEEL: {
      // Notches are counted whole; finer wheels and touchpads add up to one. The position
      // comes on the screen.
      wheel_delta_ += GET_WHEEL_DELTA_WPARAM(wparam);
      // Division rounds toward zero, so both directions behave alike: two and a half notches
      // backward give -2 and leave minus half a notch for the next message.
      const int notches = wheel_delta_ / kWheelNotch;
      wheel_delta_ -= notches * kWheelNotch;
      POINT at = client;
      ScreenToClient(window, &at);
      const POINT pixel = PlanePixel(at);
      if (notches != 0) Report(views_.ZoomAt(pixel.x, pixel.y, notches));
      return true;
    }
    case WM_CAPTURECHANGED:
      // The capture taken away in mid-drag (another window, a box): the drag is dropped.
      if (dragging_) {
        dragging_ = false;
        InvalidateRect(window, nullptr, FALSE);
      }
      return true;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      HideTip();
      return true;
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (lparam == -1) {  // from the keyboard: at the plane's top-left corner
        at = {0, 0};
        ClientToScreen(window, &at);
      }
      ShowMenu(at);
      return true;
    }
    default:
      return false;
  }
}

// The shortcuts act while either window is the active one: after a Start the panel is.
bool TPlaneInteraction::FormKey(const MSG& message) {
  // A negative state means the key is down. The test ctrl == alt refuses neither as well as both.
  // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so both messages are looked at.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  // Ctrl+Alt is AltGr, which types characters.
  if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || ctrl == alt ||
      GetKeyState(VK_SHIFT) < 0)
    return false;
  const char key = TableKey(message.wParam);
  if (key == 0) return false;
  if (ctrl && key == 'C' && IsTextBox(GetFocus())) return false;
  const TPlaneCommand command = CommandOfShortcut(ctrl ? TModifier::Ctrl : TModifier::Alt, key);
  // Separator stands for "no command has this shortcut"; the key then goes on to the form.
  if (command == TPlaneCommand::Separator) return false;
  // The shortcut of a disabled command does nothing but is still used up, so no control receives
  // it.
  if (PlaneMenuEntry(command).Enabled(State())) Choose(command);
  return true;
}

void TPlaneInteraction::PaintOver(HDC dc) {
  if (!dragging_) return;
  const RECT band = Band();
  // An empty band, as after a press without a move, draws nothing.
  if (band.right > band.left && band.bottom > band.top) DrawFocusRect(dc, &band);
}

void TPlaneInteraction::ShowMenu(POINT at_screen) {
  HideTip();
  HMENU menu = CreatePopupMenu();
  const TPlaneMenuState state = State();
  const std::span<const TPlaneMenuEntry> entries = PlaneMenu();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TPlaneMenuEntry& entry = entries[i];
    if (entry.command == TPlaneCommand::Separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!entry.Enabled(state)) flags |= MF_GRAYED;
    if (entry.Checked(state)) flags |= MF_CHECKED;
    // Ids are the index plus 1, because TrackPopupMenu returns 0 when nothing is chosen: a result
    // of 3 means entries[2]. Separators use up an index, which keeps the two in step.
    AppendMenuW(menu, flags, i + 1, MenuText(entry).c_str());
  }
  // The menu closes when the user clicks elsewhere only if its owner is in front.
  SetForegroundWindow(Window());
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at_screen.x, at_screen.y,
                                    0, Window(), nullptr);
  // The empty message makes the thread return to its own queue; without it a menu opened next may
  // close at once.
  PostMessageW(Window(), WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen > 0 && std::size_t(chosen) <= entries.size()) Choose(entries[chosen - 1].command);
}

TPlaneMenuState TPlaneInteraction::State() const {
  const TParameterCommands& parameters = views_.Parts().parameters;
  return {.previous_view = views_.HasPreviousView(),
          .kept_curves = parameters.has_kept_curves && parameters.has_kept_curves(),
          .faithful = views_.Parts().faithful,
          .relations = views_.Parts().relations};
}

void TPlaneInteraction::Choose(TPlaneCommand command) {
  switch (command) {
    case TPlaneCommand::SavePicture:
      return SavePicture();
    case TPlaneCommand::CopyPicture:
      return CopyPicture();
    case TPlaneCommand::ZoomOut:
      return ZoomOut();
    case TPlaneCommand::PreviousView:
      return PreviousView();
    case TPlaneCommand::Faithful:
      return SetFaithful(!views_.Parts().faithful);
    case TPlaneCommand::Relations:
      return SetRelations(!views_.Parts().relations);
    case TPlaneCommand::ShowControlPanel:
      return backend_.Activate(views_.Parts().panel);
    case TPlaneCommand::Parameters:
      return OpenParameters();
    case TPlaneCommand::DrawFamily: {
      const TParameterCommands& parameters = views_.Parts().parameters;
      if (!parameters.draw_family) return;
      AskFamily(Window(), parameters.sliders.letters, family_,
                [this, &parameters](const TFamilyTexts& texts) {
                  std::optional<std::string> why = parameters.draw_family(texts);
                  if (!why) backend_.Press(views_.Parts().start);
                  return why;
                });
      return;
    }
    case TPlaneCommand::KeepCurve:
      if (views_.Parts().parameters.keep_curve) views_.Parts().parameters.keep_curve();
      return;
    case TPlaneCommand::ClearKeptCurves:
      if (!views_.Parts().parameters.clear_kept_curves) return;
      views_.Parts().parameters.clear_kept_curves();
      return backend_.Press(views_.Parts().start);
    case TPlaneCommand::Separator:
      return;
  }
}

void TPlaneInteraction::OpenParameters() {
  const TPlaneParts& parts = views_.Parts();
  // Made once and kept, so later openings show the same window with its state.
  if (!parameters_)
    parameters_ = std::make_unique<TParametersWindow>(backend_, parts.parameters.sliders,
                                                      parts.panel, parts.window, parts.start);
  parameters_->Open();
}

void TPlaneInteraction::ShowTip(POINT at_client) {
  const UINT dpi = DpiOf(Plane());
  const std::string text = views_.PointerText(MulDiv(at_client.x, int(kLayoutDpi), int(dpi)),
                                              MulDiv(at_client.y, int(kLayoutDpi), int(dpi)));
  if (text.empty()) {
    HideTip();
    return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Plane();
  tool.uId = kTipId;
  // The text is sent only when it changed, which spares the tip an update at each move within one
  // text.
  if (const std::wstring wide = WideFromUtf8(text); wide != tip_text_) {
    tip_text_ = wide;
    tool.lpszText = tip_text_.data();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  POINT at = at_client;
  ClientToScreen(Plane(), &at);
  // The position is set before the tip is activated, so that it does not first appear at its
  // former place.
  SendMessageW(tip_, TTM_TRACKPOSITION, 0,
               MAKELPARAM(at.x + Scaled(kTipOffsetX, dpi), at.y + Scaled(kTipOffsetY, dpi)));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// The tool keeps its text while hidden, which is why ShowTip need not send an unchanged one again.
void TPlaneInteraction::HideTip() {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Plane();
  tool.uId = kTipId;
  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void TPlaneInteraction::ZoomOut() {
  Report(views_.ZoomOut());
}

void TPlaneInteraction::PreviousView() {
  views_.PreviousView();
}

void TPlaneInteraction::SetFaithful(bool on) {
  // Set before Start is pressed, so that the drawing it begins already runs in the new mode.
  views_.Parts().faithful = on;
  backend_.ShowFaithfulMode(on);
  backend_.Press(views_.Parts().start);
}

void TPlaneInteraction::SetRelations(bool on) {
  views_.Parts().relations = on;
  ShowRelationMode(views_.Parts().equals_label, on);
  backend_.Press(views_.Parts().start);
}

void TPlaneInteraction::Report(TZoomResult result) {
  const std::string_view why = ZoomRefusal(result);
  if (why.empty()) return;
  // Lives until the box is closed, keeping the thread's other windows disabled meanwhile.
  const TThreadModal modal(Window());
  MessageBoxW(Window(), WideFromUtf8(why).c_str(), WideFromUtf8(kZoomCaption).c_str(),
              MB_OK | MB_ICONINFORMATION);
}

void TPlaneInteraction::SavePicture() {
  // The buffer carries the suggested name in and the chosen path out; its zeros end the name.
  std::vector<wchar_t> file(kMaxPath, L'\0');
  const std::wstring suggested = WideFromUtf8(kSuggestedPictureName);
  std::copy(suggested.begin(), suggested.end(), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Window();
  // The filter list must end in two nulls: one is written out, the literal's own end is the other.
  dialog.lpstrFilter = L"PNG pictures (*.png)\0*.png\0";
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kMaxPath;
  // The first save starts in the current folder, as the Linux program's does; later ones where
  // the last picture went.
  if (folder_.empty()) {
    // Asked with no buffer, the call returns the length with the closing null; the second returns
    // it without. For C:\Work these are 8 and 7, so the string ends up exact.
    folder_.resize(GetCurrentDirectoryW(0, nullptr));
    folder_.resize(GetCurrentDirectoryW(DWORD(folder_.size()), folder_.data()));
  }
  dialog.lpstrInitialDir = folder_.c_str();
  const std::wstring caption = WideFromUtf8(kSaveCaption);
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = L"png";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  const TThreadModal modal(Window());
  // Cancelling leaves folder_ as it was.
  if (!GetSaveFileNameW(&dialog)) return;
  const std::wstring path(file.data());
  folder_ = path.substr(0, dialog.nFileOffset);
  // Fetched after the dialog has closed, so no pointer to the picture is held while the dialog
  // handles messages.
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
  std::string reason = "there is no picture";
  if (bitmap != nullptr && picture::WritePalettePng(*bitmap, Utf8FromWide(path), reason)) return;
  const std::string text = SaveFailure(Utf8FromWide(path), reason);
  MessageBoxW(Window(), WideFromUtf8(text).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void TPlaneInteraction::CopyPicture() {
  const TBitmap* bitmap = views_.Parts().image.Picture.Bitmap();
  if (bitmap == nullptr || bitmap->Width() == 0 || bitmap->Height() == 0) return;
  // A packed DIB: the header, the colour table, then the rows bottom first, each padded to
  // whole 4-byte words.
  const int width = bitmap->Width(), height = bitmap->Height();
  // A width of 5 gives (5 + 3) / 4 * 4 = 8 bytes a row; a width of 8 stays 8.
  const std::size_t stride = (std::size_t(width) + 3) / 4 * 4;
  const std::size_t table_bytes = 256 * sizeof(RGBQUAD);
  const std::size_t size = sizeof(BITMAPINFOHEADER) + table_bytes + stride * height;
  // Zeroed memory gives the padding at the rows' ends a definite value.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (memory == nullptr) return;
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) {
    // Nothing was copied: the clipboard keeps what it had, as when the memory cannot be had.
    GlobalFree(memory);
    return;
  }
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  // A positive height declares the rows bottom first, which the copying loop below must match.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biClrUsed = 256;
  std::memcpy(bytes, &header, sizeof(header));
  // The bitmap's table must hold 256 entries laid out as RGBQUAD, since its bytes are copied as
  // they are.
  std::memcpy(bytes + sizeof(header), bitmap->ColorTable().data(), table_bytes);
  std::uint8_t* rows = bytes + sizeof(header) + table_bytes;
  // With a height of 3, row 0 lands at 2 * stride and row 2 at 0.
  for (int row = 0; row < height; ++row)
    std::copy_n(bitmap->ScanLine(row), width, rows + std::size_t(height - 1 - row) * stride);
  GlobalUnlock(memory);
  // Beside the bitmap, the PNG file's bytes under the registered "PNG" format, as programs
  // that copy pictures offer them: what a paste into such a program keeps is then the very
  // picture Save writes, palette and all.
  HGLOBAL png = PngForClipboard(*bitmap);
  if (OpenClipboard(Window())) {
    // Emptying also makes this window the clipboard's owner, which has to come before any data is
    // set.
    EmptyClipboard();
    if (SetClipboardData(CF_DIB, memory) != nullptr) memory = nullptr;  // the system owns it
    if (png != nullptr && SetClipboardData(RegisterClipboardFormatW(kPngClipboardFormat), png))
      png = nullptr;
    CloseClipboard();
  }
  // A handle still set here was not taken by the clipboard, or the clipboard could not be opened,
  // so it is still this method's to free.
  if (memory != nullptr) GlobalFree(memory);
  if (png != nullptr) GlobalFree(png);
}

}  // namespace platform::win32
