// Text at the Windows API: the program keeps UTF-8 everywhere, the API takes UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

// UTF-8 to UTF-16 for the API's wide functions; an invalid byte becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// UTF-16 from the API to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The system's text for an error code (GetLastError), in UTF-8 without the final line end.
std::string SystemErrorText(unsigned long code);

}  // namespace platform::windows
