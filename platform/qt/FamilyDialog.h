// The "Draw Family…" dialog over Qt: the letter, the low and high values and the number of
// members. OK draws the family; texts that cannot be used are said in a box and the dialog
// stays open with them, so nothing typed is lost.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlaneViews.h"

class QWidget;

namespace platform::qt {

// letters: those the dialog offers, in order. texts holds what the dialog opens with and, after
// it, what it was left with. Returns whether a family was drawn.
bool AskFamily(QWidget* parent, const std::vector<char>& letters, TFamilyTexts& texts,
               const std::function<std::optional<std::string>(const TFamilyTexts&)>& draw);

}  // namespace platform::qt
