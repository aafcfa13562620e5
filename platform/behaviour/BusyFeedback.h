// What the windows show while a drawing keeps the program busy, for every window backend.
//
// A drawing lets events through once per column, and a column can take minutes; a Start (or
// a zoom, which presses Start) that comes while the program waits for a computation waits for
// the column's end (a strip's, in the faithful drawing), and a close of the plane for the
// drawing's end, as the program has always ordered them; the curve scan gives up at once
// instead when it finds one waiting inside a long evaluation. So that the user sees that the
// program is working and that the click was noticed, the windows show the busy-but-clickable
// cursor once a drawing has run for a moment, and the plane's title says what is waiting. The
// title also names the modes Start draws in: the faithful drawing, relations.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A drawing shorter than this shows no busy cursor, so that quick ones do not flicker.
inline constexpr int kBusyCursorDelayMs = 200;

inline constexpr std::string_view kWaitingForColumn = "waiting for the column to finish";
inline constexpr std::string_view kClosingAfterDrawing = "closing when the drawing ends";
// Named in the plane's title while Start draws faithfully, which only the menu's tick showed.
inline constexpr std::string_view kFaithfulTitle = "faithful drawing";
inline constexpr std::string_view kTitleSeparator = " \u2014 ";

// The modes that the plane's title names while they are on.
struct TDrawingModes {
  bool faithful = false;
  bool relations = false;  // kRelationsTitle (RelationMode.h)
};

// The plane's title: its caption, after a dash the modes that are on (the faithful drawing
// first, then relations, with a comma between), then what waits in parentheses.
std::string PlaneTitle(std::string_view caption, TDrawingModes modes, bool click_waiting,
                       bool close_waiting);

}  // namespace platform
