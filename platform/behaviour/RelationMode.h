// The relation mode on the windows' side, whatever the window system. Ticked in the plane's
// menu (PlaneMenu.h) or set by the command line; while it is on, the panel's "= 0" label is
// hidden, since the text holds its own relation, and the plane's title says so (PlaneTitle).
// While it is off, the classic error box stays exactly as it is: the equation box's tip tells a
// user who typed a relation sign that the mode exists. Once the error box of a relation that
// could not be read closes, the windows select its characters in the equation box. The
// backends show all of this; what they show is decided here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Controls.h"

namespace platform {

// Named in the plane's title while Start reads relations.
inline constexpr std::string_view kRelationsTitle = "relations";

// Shows the mode: the "= 0" label after the equation box hidden while it is on, and the plane's
// title (through the backend).
void ShowRelationMode(TControl& equals_label, bool on);

// The equation box's tip while the classic language reads a text that holds a relation sign.
inline constexpr char kRelationsTip[] =
    "This box reads F of F(x,y) = 0, without = < >.\n"
    "For relations as typed (y = sin(x), x^2+y^2 < 1, and, or),\n"
    "tick Relations in the plane's menu (Ctrl+R).";
// Whether a text holds a sign that only the relation language reads: = < > \u2264 \u2265.
bool HoldsRelationSign(std::string_view text);
// The equation box's tip for its text: kRelationsTip while the mode is off and the text holds
// a relation sign; else empty (no tip).
std::string EquationTip(std::string_view text, bool relations);

// A stretch of a text: from its first unit, so many units.
struct TTextSpan {
  std::size_t from = 0, length = 0;
};
// A stretch counted in characters (as the relation language counts them) of a UTF-8 text, in
// the UTF-16 units that the edit boxes of both window systems count; cut to the text's end.
TTextSpan Utf16Span(std::string_view utf8, TTextSpan characters);

}  // namespace platform
