// Text laid out for a terminal: how many columns a UTF-8 text takes, and a place in a text
// shown under it with carets, as the renderer shows where a relation could not be read.
//
// A column is one character, counted as the relation language counts the characters of a
// text (a UTF-8 code point, or a byte that begins none), so that the carets stand under the
// characters a message's "at character N" counts, as a terminal lays them out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace controlpanel {

// No line meant for a terminal is wider than this, so it reads whole in any terminal.
inline constexpr std::size_t kTerminalWidth = 79;

// The columns the text takes.
std::size_t Columns(std::string_view text);

// A text and, on the line under it, carets under a place in it.
struct TMarkedText {
  std::string text;
  std::string carets;
};

// The text (UTF-8) with carets under the characters from `from` on, `length` of them (at least
// one), both lines `indent` columns in and at most `width` columns wide. A place at or past the
// end is one caret just after the last character; a place that reaches past the end stops
// there. A text too long for the line shows a window of it around the place, each side that is
// cut marked by "…", the place's start always inside it. Control characters (a tab, a line
// break) show as spaces, so that every character takes one column and the carets line up.
TMarkedText MarkPlace(std::string_view text, std::size_t from, std::size_t length,
                      std::size_t indent, std::size_t width = kTerminalWidth);

}  // namespace controlpanel
