// The plane's menu, once for every window backend: its commands in the order the menu shows
// them, with their labels, shortcuts, separators, and when each is enabled or ticked. A backend
// builds its menu and its shortcuts from this table and only says what each command does, so a
// command is added here once and both backends show it alike.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class TPlaneCommand {
  Separator,  // a line between groups, no command
  SavePicture,
  CopyPicture,
  ZoomOut,
  PreviousView,
  Parameters,
  DrawFamily,
  KeepCurve,
  ClearKeptCurves,
  Faithful,
  Relations,
  ShowControlPanel,
};

enum class TModifier { None, Ctrl, Alt };

// The key that, with its modifier, chooses a command from either window. A key is an upper-case
// letter, '-' (the minus key, on the keypad too), or kLeftArrowKey.
inline constexpr char kLeftArrowKey = '<';
struct TShortcut {
  TModifier modifier = TModifier::None;
  char key = 0;  // 0: no shortcut
};

// What a backend knows of the program when it shows the menu.
struct TPlaneMenuState {
  bool previous_view = false;  // a zoom can be gone back
  bool kept_curves = false;    // some curve is kept
  bool faithful = false;       // Start draws faithfully
  bool relations = false;      // Start reads relations
};

struct TPlaneMenuEntry {
  TPlaneCommand command = TPlaneCommand::Separator;
  std::string_view label = {};  // UTF-8; "…" where a dialog follows
  TShortcut shortcut = {};
  // Null: always enabled; not checkable.
  bool (*enabled)(const TPlaneMenuState&) = nullptr;
  bool (*checked)(const TPlaneMenuState&) = nullptr;

  bool Enabled(const TPlaneMenuState& state) const { return enabled == nullptr || enabled(state); }
  bool Checkable() const { return checked != nullptr; }
  bool Checked(const TPlaneMenuState& state) const { return checked != nullptr && checked(state); }
};

// The menu, top to bottom.
std::span<const TPlaneMenuEntry> PlaneMenu();

// The entry of a command (never a separator).
const TPlaneMenuEntry& PlaneMenuEntry(TPlaneCommand command);

// The shortcut as a menu shows it beside the label: "Ctrl+S", "Alt+Left"; empty for none.
std::string ShortcutText(TShortcut shortcut);

// The command whose shortcut this is, or Separator when none is.
TPlaneCommand CommandOfShortcut(TModifier modifier, char key);

}  // namespace platform
