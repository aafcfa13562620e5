// The names of the relation language: variables, constants, functions and the two words of
// logic. Names are read lower-cased, so every name is case-insensitive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace relation {

inline constexpr double kPiValue = 3.141592653589793;  // the classic language's PI
inline constexpr double kEValue = 2.718281828459045;

// Arguments a function takes; kAnyCount as most means "two or more".
inline constexpr int kAnyCount = -1;

struct TFunction {
  std::string_view name;
  std::uint8_t code;  // for one argument (or for every count but two, see below)
  int fewest = 1, most = 1;
  std::uint8_t code_of_two = 0;  // log(b, x) has a code of its own; 0: the same code
};

// The function of this name, or null.
const TFunction* FindFunction(std::string_view name);

// The item tag of a variable (x, y and the parameter letters), or 0.
std::uint8_t VariableTag(std::string_view name);

// The value of a constant (pi, e), or nothing.
std::optional<double> ConstantValue(std::string_view name);

bool IsLogicWord(std::string_view name);  // "and", "or"

// What a user who typed this unknown name probably meant, or empty: "sinx" -> "sin(x)",
// "xy" -> "x*y".
std::string SuggestionFor(std::string_view name);

}  // namespace relation
