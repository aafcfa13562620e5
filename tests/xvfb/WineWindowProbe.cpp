// Reads a Windows program's windows from the outside, as accessibility tools do, for the
// real-window test under Wine: the texts of a top-level window's controls (a message box's
// text), which control has the keyboard focus, and where Windows put a window.
//
//   window_probe texts TITLE   each child window's text, one a line, in UTF-8
//   window_probe focus TITLE   the text of the focused control of TITLE's thread
//   window_probe rects TITLE   "left top right bottom" of the window, then of its client area
//                              on the screen
//   window_probe places TITLE  each child window's "left top right bottom" on the screen, one a
//                              line in the order of texts
//   window_probe enabled TITLE 1 when the window takes input, 0 while a modal box disables it
//   window_probe edits TITLE   for each edit box: where its first and last characters start
//                              in it, and its width ("first last width"), one box a line
//   window_probe selection TITLE  "start end" of the selection in the focused control of
//                              TITLE's thread, an edit box (EM_GETSEL)
//   window_probe tips TITLE    the text of each tip shown by TITLE's thread, one a line
//   window_probe dib FILE      writes the clipboard's bitmap (a packed DIB) into FILE
//   window_probe png FILE      writes the clipboard's registered "PNG" format into FILE
//   window_probe settext TEXT  puts TEXT on the clipboard, with \r, \n and \uXXXX read as the
//                              characters they name (the command line's own code page is not
//                              relied on)
// Exit status 1 when no window has that title, or the clipboard holds no bitmap.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// How long a window may take to answer; a program busy drawing still answers between columns.
constexpr UINT kAnswerMs = 5000;

std::string Utf8(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr,
                      nullptr);
  return out;
}

// WM_GETTEXT rather than GetWindowText, which does not read another program's edit boxes.
std::wstring Text(HWND window) {
  wchar_t text[4096] = L"";
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, kAnswerMs, &copied);
  return text;
}

BOOL CALLBACK PrintText(HWND window, LPARAM) {
  std::printf("%s\n", Utf8(Text(window)).c_str());
  return TRUE;
}

// A character's left edge in its box: negative where the box has scrolled past it.
int CharacterLeft(HWND edit, std::size_t index) {
  DWORD_PTR position = 0;
  SendMessageTimeoutW(edit, EM_POSFROMCHAR, index, 0, SMTO_ABORTIFHUNG, kAnswerMs, &position);
  return short(LOWORD(position));
}

BOOL CALLBACK PrintPlace(HWND window, LPARAM) {
  RECT place{};
  GetWindowRect(window, &place);
  std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right, place.bottom);
  return TRUE;
}

// A tip window on screen: its text is the tip's.
BOOL CALLBACK PrintShownTip(HWND window, LPARAM) {
  wchar_t name[32] = L"";
  if (IsWindowVisible(window) && GetClassNameW(window, name, int(std::size(name))) > 0 &&
      _wcsicmp(name, L"tooltips_class32") == 0)
    std::printf("%s\n", Utf8(Text(window)).c_str());
  return TRUE;
}

BOOL CALLBACK PrintEdit(HWND window, LPARAM) {
  wchar_t name[16] = L"";
  if (GetClassNameW(window, name, int(std::size(name))) == 0 || _wcsicmp(name, L"Edit") != 0)
    return TRUE;
  const std::size_t length = Text(window).size();
  RECT client{};
  GetClientRect(window, &client);
  std::printf("%d %d %ld\n", CharacterLeft(window, 0),
              length > 0 ? CharacterLeft(window, length - 1) : 0, client.right);
  return TRUE;
}

int WriteClipboard(UINT format, const wchar_t* path) {
  if (!OpenClipboard(nullptr)) return 1;
  int status = 1;
  if (HANDLE data = GetClipboardData(format)) {
    const void* bytes = GlobalLock(data);
    if (FILE* file = _wfopen(path, L"wb")) {
      if (std::fwrite(bytes, 1, GlobalSize(data), file) == GlobalSize(data)) status = 0;
      std::fclose(file);
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return status;
}

std::wstring Unescaped(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
    } else if (text[i + 1] == L'r' || text[i + 1] == L'n') {
      out += text[++i] == L'r' ? L'\r' : L'\n';
    } else if (text[i + 1] == L'u' && i + 5 < text.size()) {
      out += wchar_t(std::stoi(text.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      out += text[i];
    }
  }
  return out;
}

int SetClipboardText(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return 1;
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  int status = 1;
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
      memory = nullptr;  // the system owns it
      status = 0;
    }
    CloseClipboard();
  }
  if (memory != nullptr) GlobalFree(memory);
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: window_probe texts|places|focus|selection|tips|rects|enabled|edits "
                 "TITLE, dib|png FILE, settext TEXT\n");
    return 2;
  }
  const std::wstring what = argv[1];
  if (what == L"dib") return WriteClipboard(CF_DIB, argv[2]);
  if (what == L"png") return WriteClipboard(RegisterClipboardFormatW(L"PNG"), argv[2]);
  if (what == L"settext") return SetClipboardText(Unescaped(argv[2]));
  HWND window = FindWindowW(nullptr, argv[2]);
  if (window == nullptr) return 1;
  if (what == L"texts") {
    EnumChildWindows(window, PrintText, 0);
  } else if (what == L"places") {
    EnumChildWindows(window, PrintPlace, 0);
  } else if (what == L"edits") {
    EnumChildWindows(window, PrintEdit, 0);
  } else if (what == L"focus") {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
    std::printf("%s\n", info.hwndFocus != nullptr ? Utf8(Text(info.hwndFocus)).c_str() : "");
  } else if (what == L"selection") {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
        info.hwndFocus == nullptr)
      return 1;
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(info.hwndFocus, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &selection);
    std::printf("%u %u\n", unsigned(LOWORD(selection)), unsigned(HIWORD(selection)));
  } else if (what == L"tips") {
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), PrintShownTip, 0);
  } else if (what == L"enabled") {
    std::printf("%d\n", IsWindowEnabled(window) ? 1 : 0);
  } else if (what == L"rects") {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("%ld %ld %ld %ld\n%ld %ld %ld %ld\n", outer.left, outer.top, outer.right,
                outer.bottom, client.left, client.top, client.right, client.bottom);
  } else {
    return 2;
  }
  return 0;
}
