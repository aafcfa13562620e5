// How a Windows program's command line splits into its arguments. Windows hands a program one
// line of text; the C run-time's rules (those of CommandLineToArgvW) make argv of it. Kept here
// as plain text processing, so that it is tested on every system and the Windows programs need
// not load shell32 (and with it the window system) only to read their arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of the command line, the program's name first. The program's name runs to the
// first space or tab, or is the text between the first pair of quotes. In the arguments after
// it, spaces and tabs outside quotes separate; quotes group and are dropped; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n backslashes and a
// literal quote; inside quotes, two quotes give one literal quote; other backslashes are kept.
// UTF-8 text splits correctly, since none of its multi-byte characters holds these bytes.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

}  // namespace platform
