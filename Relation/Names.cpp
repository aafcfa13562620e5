#include "Names.h"

#include <array>

#include "Expression.h"

namespace relation {
namespace {

using namespace graph2d;

// Every classic function keeps its classic code, so that its values are the classic ones.
constexpr std::array<TFunction, 37> kFunctions{{
    {"abs", kCodeAbs},
    {"sin", kCodeSin},
    {"sqr", kCodeSqr},
    {"sqrt", kCodeSqrt},
    {"cos", kCodeCos},
    {"arctan", kCodeArctan},
    {"atan", kCodeArctan},
    {"arcsin", kCodeArcsin},
    {"asin", kCodeArcsin},
    {"arccos", kCodeArccos},
    {"acos", kCodeArccos},
    {"exp", kCodeExp},
    {"ln", kCodeLn},
    {"tan", kCodeTan},
    {"fa", kCodeFactorial},
    {"sinh", kCodeSinh},
    {"cosh", kCodeCosh},
    {"tanh", kCodeTanh},
    {"asinh", kCodeAsinh},
    {"arsinh", kCodeAsinh},
    {"acosh", kCodeAcosh},
    {"arcosh", kCodeAcosh},
    {"atanh", kCodeAtanh},
    {"artanh", kCodeAtanh},
    {"cot", kCodeCot},
    {"sec", kCodeSec},
    {"csc", kCodeCsc},
    {"log", kCodeLog10, 1, 2, kCodeLogBase},
    {"cbrt", kCodeCbrt},
    {"floor", kCodeFloor},
    {"ceil", kCodeCeil},
    {"sign", kCodeSign},
    {"sgn", kCodeSign},
    {"mod", kCodeMod, 2, 2},
    {"min", kCodeMin, 2, kAnyCount},
    {"max", kCodeMax, 2, kAnyCount},
    {"atan2", kCodeAtan2, 2, 2},
}};

// The longest run at the front of `name` that is a variable or constant: its length, or 0.
std::size_t AtomAtFront(std::string_view name) {
  if (name.starts_with("pi")) return 2;
  if (!name.empty() && (VariableTag(name.substr(0, 1)) != 0 || name[0] == 'e')) return 1;
  return 0;
}

// The name read as a product of variables and constants ("xy" -> "x*y"), or empty.
std::string AsProduct(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    const std::size_t n = AtomAtFront(name);
    if (n == 0) return {};
    if (!out.empty()) out += '*';
    out += name.substr(0, n);
    name.remove_prefix(n);
  }
  return out;
}

}  // namespace

const TFunction* FindFunction(std::string_view name) {
  for (const TFunction& f : kFunctions)
    if (f.name == name) return &f;
  return nullptr;
}

std::uint8_t VariableTag(std::string_view name) {
  if (name.size() != 1) return 0;
  const char upper = static_cast<char>(name[0] & ~0x20);
  return IsVariable(static_cast<std::uint8_t>(upper)) ? static_cast<std::uint8_t>(upper) : 0;
}

std::optional<double> ConstantValue(std::string_view name) {
  if (name == "pi") return kPiValue;
  if (name == "e") return kEValue;
  return std::nullopt;
}

bool IsLogicWord(std::string_view name) {
  return name == "and" || name == "or";
}

std::string SuggestionFor(std::string_view name) {
  // A function name run into its argument: the longest function name at the front.
  for (std::size_t n = name.size(); n-- > 1;) {
    if (FindFunction(name.substr(0, n)) == nullptr) continue;
    const std::string argument = AsProduct(name.substr(n));
    if (!argument.empty()) return std::string(name.substr(0, n)) + "(" + argument + ")";
  }
  return AsProduct(name);
}

}  // namespace relation
