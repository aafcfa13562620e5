// Texts are UTF-8 inside the program and UTF-16 at the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring Widen(std::string_view text);
// Lone surrogates (possible in what a user types) become U+FFFD.
std::string Narrow(std::wstring_view text);

}  // namespace platform::win32
