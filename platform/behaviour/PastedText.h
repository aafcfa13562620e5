// What a single-line box keeps of a pasted or dropped text: its first line. A line break in a
// box would be invisible there, yet the range reading would take it for the end of the number
// ("1.5\n" reads as 15) and the equation for an error; so, as single-line boxes commonly do,
// everything from the first line break on is left out. Only text that arrives whole (pasted,
// dropped) goes through here; what the user types is taken as typed.
#pragma once

#include <string_view>

namespace platform {

// The text up to its first line break: "\n", "\r", or in UTF-8 the next-line (U+0085), line
// separator (U+2028) or paragraph separator (U+2029); the whole text when it has none.
std::string_view FirstLine(std::string_view utf8);

}  // namespace platform
