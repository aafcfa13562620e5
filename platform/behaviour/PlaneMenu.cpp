/*
 * One constant table holds the plane's menu, and the functions below answer from it: the whole
 * list in display order, the entry of a command, a shortcut's text, and the command behind a key
 * press. The table has static storage, so the spans and references handed out stay valid for the
 * whole run.
 */
#include "PlaneMenu.h"

#include <array>
#include <stdexcept>

namespace platform {
namespace {

using enum TPlaneCommand;

// The order here is the order shown. An empty entry is a separator, since its command defaults to
// Separator. The lambdas capture nothing, which lets them convert to the plain function pointers
// of the entry.
constexpr std::array kMenu = {
    TPlaneMenuEntry{
        .command = SavePicture, .label = "Save Picture\u2026", .shortcut = {TModifier::Ctrl, 'S'}},
    TPlaneMenuEntry{
        .command = CopyPicture, .label = "Copy Picture", .shortcut = {TModifier::Ctrl, 'C'}},
    TPlaneMenuEntry{},
    TPlaneMenuEntry{.command = ZoomOut, .label = "Zoom Out", .shortcut = {TModifier::Ctrl, '-'}},
    TPlaneMenuEntry{.command = PreviousView,
                    .label = "Previous View",
                    .shortcut = {TModifier::Alt, kLeftArrowKey},
                    .enabled = [](const TPlaneMenuState& s) { return s.previous_view; }},
    TPlaneMenuEntry{},
    TPlaneMenuEntry{
        .command = Parameters, .label = "Parameters\u2026", .shortcut = {TModifier::Ctrl, 'P'}},
    TPlaneMenuEntry{.command = DrawFamily, .label = "Draw Family\u2026"},
    TPlaneMenuEntry{.command = KeepCurve, .label = "Keep Curve"},
    TPlaneMenuEntry{.command = ClearKeptCurves,
                    .label = "Clear Kept Curves",
                    .enabled = [](const TPlaneMenuState& s) { return s.kept_curves; }},
    TPlaneMenuEntry{},
    TPlaneMenuEntry{.command = Faithful,
                    .label = "Faithful Drawing",
                    .checked = [](const TPlaneMenuState& s) { return s.faithful; }},
    // R for relations: neither the boxes (Qt's nor Windows') nor either window takes Ctrl+R.
    TPlaneMenuEntry{.command = Relations,
                    .label = "Relations",
                    .shortcut = {TModifier::Ctrl, 'R'},
                    .checked = [](const TPlaneMenuState& s) { return s.relations; }},
    TPlaneMenuEntry{},
    TPlaneMenuEntry{.command = ShowControlPanel, .label = "Show Control Panel"},
};

}  // namespace

std::span<const TPlaneMenuEntry> PlaneMenu() {
  return kMenu;
}

// Separator is refused even though the table holds several, because no single entry answers for
// it; asking for it throws, like a command that has no entry.
const TPlaneMenuEntry& PlaneMenuEntry(TPlaneCommand command) {
  for (const TPlaneMenuEntry& entry : kMenu)
    if (entry.command == command && command != Separator) return entry;
  throw std::logic_error("a plane command missing from the menu");
}

std::string ShortcutText(TShortcut shortcut) {
  if (shortcut.key == 0) return {};
  std::string text = shortcut.modifier == TModifier::Alt ? "Alt+" : "Ctrl+";
  if (shortcut.key == kLeftArrowKey) return text + "Left";
  return text + shortcut.key;
}

// The match is exact: 's' does not find 'S', and Ctrl with the left arrow finds nothing. If two
// entries shared a shortcut, the upper one would win.
TPlaneCommand CommandOfShortcut(TModifier modifier, char key) {
  for (const TPlaneMenuEntry& entry : kMenu)
    if (entry.shortcut.key != 0 && entry.shortcut.key == key && entry.shortcut.modifier == modifier)
      return entry.command;
  return Separator;
}

}  // namespace platform
