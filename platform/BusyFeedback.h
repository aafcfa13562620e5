// What the windows show while a drawing keeps the program busy, for every window backend.
//
// A drawing lets events through once per column, and a column can take minutes; a Start (or
// a zoom, which presses Start) then waits for the column's end, and a close of the plane for
// the drawing's end, as the program has always ordered them. So that the user sees that the
// program is working and that the click was noticed, the windows show the busy-but-clickable
// cursor once a drawing has run for a moment, and the plane's title says what is waiting.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A drawing shorter than this shows no busy cursor, so that quick ones do not flicker.
inline constexpr int kBusyCursorDelayMs = 200;

inline constexpr std::string_view kWaitingForColumn = "waiting for the column to finish";
inline constexpr std::string_view kClosingAfterDrawing = "closing when the drawing ends";

// The plane's title while something waits: its caption, then what waits in parentheses.
std::string WaitingTitle(std::string_view caption, bool click_waiting, bool close_waiting);

}  // namespace platform
