/*
 * Asks for a letter, two bounds and a count in a modal dialog whose template is built in memory.
 * AskFamily builds the template once, then opens the dialog again and again until the draw
 * callback accepts the texts or the user cancels. Procedure fills the controls from the caller's
 * texts through TContext and writes them back on either button, so those texts carry the input
 * from one round to the next.
 */
#include "FamilyDialog.h"

#include <cstdint>

#include "ThreadModal.h"
#include "WideText.h"

namespace platform::win32 {

using platform::windows::Utf8FromWide;
using platform::windows::WideFromUtf8;

namespace {

// Consecutive and in row order: AskFamily computes an edit box's id as kLetterId + row, so row 3
// gets 104, kCountId.
enum : WORD { kLetterId = 101, kLowId, kHighId, kCountId };
// The system's control classes by their atoms, as a dialog template names them.
constexpr WORD kButtonAtom = 0x0080, kEditAtom = 0x0081, kStaticAtom = 0x0082, kComboAtom = 0x0085;
constexpr WORD kFontPoints = 8;
constexpr wchar_t kFontName[] = L"MS Shell Dlg";
// The dialog's size and its rows, in dialog units.
constexpr short kWidth = 124, kHeight = 104, kLabelX = 7, kBoxX = 52, kBoxWidth = 65, kRowStep = 18,
                kBoxHeight = 12, kButtonWidth = 52, kButtonHeight = 14;

// Points at AskFamily's arguments; they outlive the dialog because the dialog call returns only
// after it has closed.
struct TContext {
  const std::vector<char>* letters;
  TFamilyTexts* texts;
};

// A dialog template built in memory: the header, then each item on a 4-byte boundary.
class TTemplate {
 public:
  // Writes the fields in the order Windows reads them: style, extended style, item count, position
  // and size, menu, class, title. Because of DS_SETFONT the point size and font name must follow.
  // items has to equal the number of Item calls made afterwards.
  TTemplate(const wchar_t* title, int items) {
    Add(DWORD(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    Add(DWORD(0));
    Add(WORD(items));
    for (short n : {short(0), short(0), kWidth, kHeight}) Add(WORD(n));
    Add(WORD(0));  // no menu
    Add(WORD(0));  // the dialog class
    Text(title);
    Add(kFontPoints);
    Text(kFontName);
  }
  void Item(WORD atom, const wchar_t* text, DWORD style, WORD id, short x, short y, short cx,
            short cy) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    Add(DWORD(WS_CHILD | WS_VISIBLE | style));
    Add(DWORD(0));
    for (short n : {x, y, cx, cy}) Add(WORD(n));
    Add(id);
    // This marker says that the next word is a class atom and not the start of a class name.
    Add(WORD(0xFFFF));
    Add(atom);
    Text(text);
    Add(WORD(0));  // no creation data
  }
  // The pointer holds until the next Item call, which may move the bytes.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  // Appends the value's bytes without padding, so the argument's type fixes the field's width;
  // hence the WORD and DWORD casts at the calls.
  template <typename T>
  void Add(T value) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), at, at + sizeof(T));
  }
  void Text(const wchar_t* text) {
    for (; *text != 0; ++text) Add(WORD(*text));
    Add(WORD(0));
  }
  std::vector<std::uint8_t> bytes_;  // WORD-aligned by the allocator's alignment
};

// The buffer has one character more than the text for the terminator, and the final resize drops
// it: "12" needs 3 and ends at 2.
std::wstring TextOf(HWND window) {
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Kept in the dialog itself, as WM_COMMAND does not bring the context along.
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      const auto& context = *reinterpret_cast<const TContext*>(lparam);
      const HWND letter = GetDlgItem(dialog, kLetterId);
      for (const char l : *context.letters) {
        const wchar_t name[2] = {wchar_t(l), L'\0'};
        const LRESULT at = SendMessageW(letter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (l == context.texts->letter) SendMessageW(letter, CB_SETCURSEL, WPARAM(at), 0);
      }
      // The letter kept from before may not be among those offered now; the first is chosen then.
      // With no letters at all nothing is selected, and WM_COMMAND leaves texts.letter as it was.
      if (SendMessageW(letter, CB_GETCURSEL, 0, 0) == CB_ERR)
        SendMessageW(letter, CB_SETCURSEL, 0, 0);
      SetDlgItemTextW(dialog, kLowId, WideFromUtf8(context.texts->low).c_str());
      SetDlgItemTextW(dialog, kHighId, WideFromUtf8(context.texts->high).c_str());
      SetDlgItemTextW(dialog, kCountId, WideFromUtf8(context.texts->count).c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wparam);
      if (id != IDOK && id != IDCANCEL) return FALSE;
      // Either way the texts are kept for the next time.
      auto& texts = *reinterpret_cast<const TContext*>(GetWindowLongPtrW(dialog, DWLP_USER))->texts;
      const std::wstring letter = TextOf(GetDlgItem(dialog, kLetterId));
      if (!letter.empty()) texts.letter = char(letter[0]);
      texts.low = Utf8FromWide(TextOf(GetDlgItem(dialog, kLowId)));
      texts.high = Utf8FromWide(TextOf(GetDlgItem(dialog, kHighId)));
      texts.count = Utf8FromWide(TextOf(GetDlgItem(dialog, kCountId)));
      EndDialog(dialog, id);
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool AskFamily(HWND owner, const std::vector<char>& letters, TFamilyTexts& texts,
               const std::function<std::optional<std::string>(const TFamilyTexts&)>& draw) {
  const std::wstring caption = WideFromUtf8(kFamilyCaption);
  // Ten items: a label and a field in each of four rows, and two buttons.
  TTemplate dialog(caption.c_str(), 10);
  const wchar_t* const labels[] = {L"&Letter:", L"L&ow:", L"&High:", L"&Members:"};
  for (int row = 0; row < 4; ++row) {
    // The rows start at 7, 25, 43 and 61; the buttons at 104 - 14 - 7 = 83.
    const short y = short(7 + row * kRowStep);
    dialog.Item(kStaticAtom, labels[row], SS_LEFT, WORD(0xFFFF), kLabelX, short(y + 2),
                short(kBoxX - kLabelX - 2), 8);
    // A drop-down box's height includes its opened list, hence 100 instead of kBoxHeight.
    if (row == 0)
      dialog.Item(kComboAtom, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kLetterId, kBoxX, y,
                  kBoxWidth, 100);
    else
      dialog.Item(kEditAtom, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, WORD(kLetterId + row),
                  kBoxX, y, kBoxWidth, kBoxHeight);
  }
  const short buttons_y = short(kHeight - kButtonHeight - 7);
  dialog.Item(kButtonAtom, L"Draw", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, kLabelX, buttons_y,
              kButtonWidth, kButtonHeight);
  dialog.Item(kButtonAtom, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
              short(kWidth - kLabelX - kButtonWidth), buttons_y, kButtonWidth, kButtonHeight);
  TContext context{&letters, &texts};
  for (;;) {
    INT_PTR chosen = IDCANCEL;
    {
      // Lives just as long as the dialog is open, so it has ended before draw runs.
      const TThreadModal modal(owner);
      chosen = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, Procedure,
                                       reinterpret_cast<LPARAM>(&context));
    }
    if (chosen != IDOK) return false;
    // draw returns the reason it refused the texts, or nothing when the family is drawn.
    const std::optional<std::string> why = draw(texts);
    if (!why) return true;
    const TThreadModal modal(owner);
    MessageBoxW(owner, WideFromUtf8(*why).c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
  }
}

}  // namespace platform::win32
