// How a Windows program's command line splits into its arguments. Windows hands a program one
// line of text; this splits it as the system's CommandLineToArgvW does. Kept here as plain text
// processing, so that it is tested on every system and the Windows programs need not load
// shell32 (and with it the window system) only to read their arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of the command line, the program's name first.
//
// The program's name has rules of its own: it is the text between the first pair of quotes
// when the line starts with a quote (to the line's end when the quote is not closed), and
// otherwise runs to the first space or tab; it has no escapes, so its backslashes are kept.
//
// In the arguments after it, spaces and tabs outside quotes separate. A quote outside quotes
// opens a quoted part. Inside, two quotes in a row give one literal quote and end the quoted
// part; a single quote just ends it. Quotes that group are dropped, so "" alone is an empty
// argument. 2n backslashes before a quote give n backslashes and the quote acts as above;
// 2n+1 give n backslashes and a literal quote. Other backslashes are kept as they are. So
// p.exe "a""b c" d gives [a"b] [c d].
//
// The one departure: for an empty line the system gives the program's own path, which a text
// alone does not hold; this gives one empty name.
//
// UTF-8 text splits correctly, since none of its multi-byte characters holds these bytes.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

}  // namespace platform
