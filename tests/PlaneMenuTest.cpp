// The plane's menu table, which both window backends build their menus and shortcuts from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlaneMenu.h"

namespace platform {
namespace {

// Commands and shortcut texts each go into a set; insert() returns false in .second for a value
// already there, so the first repeat fails and names its entry.
TEST(PlaneMenu, EachCommandOnceAndNoTwoShareAShortcut) {
  std::set<TPlaneCommand> commands;
  std::set<std::string> shortcuts;
  for (const TPlaneMenuEntry& entry : PlaneMenu()) {
    // A separator may stand in the table several times, so it must not reach the set of commands.
    if (entry.command == TPlaneCommand::Separator) continue;
    EXPECT_TRUE(commands.insert(entry.command).second) << entry.label;
    EXPECT_FALSE(entry.label.empty());
    // Entries with no shortcut all give the empty text, which would count as a clash if it were
    // inserted.
    if (const std::string keys = ShortcutText(entry.shortcut); !keys.empty()) {
      EXPECT_TRUE(shortcuts.insert(keys).second) << keys;
    }
  }
}

TEST(PlaneMenu, SeparatorsOnlyBetweenGroups) {
  const auto menu = PlaneMenu();
  // Stops the test here, because front() and back() on an empty menu are undefined.
  ASSERT_FALSE(menu.empty());
  EXPECT_NE(menu.front().command, TPlaneCommand::Separator);
  EXPECT_NE(menu.back().command, TPlaneCommand::Separator);
  // Starts at 1 so that i - 1 stays in range; a menu of one entry has no pair to compare.
  for (std::size_t i = 1; i < menu.size(); ++i)
    EXPECT_FALSE(menu[i].command == TPlaneCommand::Separator &&
                 menu[i - 1].command == TPlaneCommand::Separator);
}

// Checks both directions: modifier and key to command, then command through its menu entry back to
// the shown text.
TEST(PlaneMenu, ShortcutsLeadToTheirCommands) {
  struct TCase {
    TModifier modifier;
    char key;
    TPlaneCommand command;
    std::string text;
  };
  const TCase cases[] = {
      {TModifier::Ctrl, 'S', TPlaneCommand::SavePicture, "Ctrl+S"},
      {TModifier::Ctrl, 'C', TPlaneCommand::CopyPicture, "Ctrl+C"},
      {TModifier::Ctrl, '-', TPlaneCommand::ZoomOut, "Ctrl+-"},
      {TModifier::Alt, kLeftArrowKey, TPlaneCommand::PreviousView, "Alt+Left"},
      {TModifier::Ctrl, 'R', TPlaneCommand::Relations, "Ctrl+R"},
      // A key without its modifier, or with the other one, is no shortcut.
      {TModifier::Alt, 'S', TPlaneCommand::Separator, ""},
      {TModifier::Ctrl, kLeftArrowKey, TPlaneCommand::Separator, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CommandOfShortcut(c.modifier, c.key), c.command) << c.key;
    // Separator here is the answer for "no command", so those cases have no shortcut text to
    // compare.
    if (c.command != TPlaneCommand::Separator) {
      EXPECT_EQ(ShortcutText(PlaneMenuEntry(c.command).shortcut), c.text);
    }
  }
}

TEST(PlaneMenu, EnabledAndTickedFollowTheState) {
  const TPlaneMenuEntry& previous = PlaneMenuEntry(TPlaneCommand::PreviousView);
  const TPlaneMenuEntry& faithful = PlaneMenuEntry(TPlaneCommand::Faithful);
  const TPlaneMenuEntry& relations = PlaneMenuEntry(TPlaneCommand::Relations);
  EXPECT_FALSE(previous.Enabled({}));
  EXPECT_TRUE(previous.Enabled({.previous_view = true}));
  EXPECT_FALSE(previous.Checkable());
  EXPECT_TRUE(faithful.Checkable());
  EXPECT_FALSE(faithful.Checked({}));
  EXPECT_TRUE(faithful.Checked({.faithful = true}));
  // The other tick's flag alone must not tick this entry, which catches two swapped flags.
  EXPECT_FALSE(faithful.Checked({.relations = true}));
  EXPECT_TRUE(relations.Checkable());
  EXPECT_FALSE(relations.Checked({}));
  EXPECT_FALSE(relations.Checked({.faithful = true}));
  EXPECT_TRUE(relations.Checked({.relations = true}));
  EXPECT_TRUE(PlaneMenuEntry(TPlaneCommand::SavePicture).Enabled({}));
}

}  // namespace
}  // namespace platform
