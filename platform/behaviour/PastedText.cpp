/*
 * Cuts a text at its earliest line break; the result views the caller's buffer, so it must not
 * outlive it.
 */
#include "PastedText.h"

#include <algorithm>
#include <array>

namespace platform {

std::string_view FirstLine(std::string_view utf8) {
  static constexpr std::array<std::string_view, 5> kLineBreaks = {"\n", "\r", "\xc2\x85",
                                                                  "\xe2\x80\xa8", "\xe2\x80\xa9"};
  std::size_t end = utf8.size();
  // An absent break gives npos, which min discards.
  for (std::string_view line_break : kLineBreaks) end = std::min(end, utf8.find(line_break));
  return utf8.substr(0, end);
}

}  // namespace platform
