// The "Draw Family…" dialog on Windows: the letter, the low and high values and the number of
// members. Draw draws the family; texts that cannot be used are said in a box and the dialog
// opens again with them, so nothing typed is lost.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlaneViews.h"
#include "WinApi.h"

namespace platform::win32 {

// letters: those the dialog offers, in order. texts holds what the dialog opens with and, after
// it, what it was left with. Returns whether a family was drawn.
bool AskFamily(HWND owner, const std::vector<char>& letters, TFamilyTexts& texts,
               const std::function<std::optional<std::string>(const TFamilyTexts&)>& draw);

}  // namespace platform::win32
