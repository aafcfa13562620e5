// Checking and encoding of the equation text.
//
//   text  := characters from ( ) + - * / ^ . , 0-9 and the letters of the names below
//   names := K N R S T X Y Z | PI | ABS SIN SQR SQRT COS ARCTAN ARCSIN ARCCOS EXP LN TAN FA "("
//
// The check is local (each character against its neighbours, each letter run against the
// names, a parenthesis count); the grammar itself is left to the compiler and the evaluator.
#include <array>

#include "Expression.h"

namespace graph2d {
namespace {

struct TFunctionName {
  std::string_view name;
  std::uint8_t code;
};

constexpr std::array<TFunctionName, 12> kFunctionNames = {{
    {"ABS", kCodeAbs},
    {"SIN", kCodeSin},
    {"SQR", kCodeSqr},
    {"SQRT", kCodeSqrt},
    {"COS", kCodeCos},
    {"ARCTAN", kCodeArctan},
    {"ARCSIN", kCodeArcsin},
    {"ARCCOS", kCodeArccos},
    {"EXP", kCodeExp},
    {"LN", kCodeLn},
    {"TAN", kCodeTan},
    {"FA", kCodeFactorial},
}};

constexpr std::string_view kAdmittedLetters = "ABCEFIKLNOPQRSTXYZ";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return kAdmittedLetters.find(c) != std::string_view::npos;
}
bool IsOperator(char c) {
  return IsBinaryOperator(std::uint8_t(c));
}
bool IsAdmitted(char c) {
  return c == '(' || c == ')' || c == '.' || IsOperator(c) || IsDigit(c) || IsLetter(c);
}

std::size_t RunEnd(const std::string& s, std::size_t start) {
  std::size_t end = start;
  while (end < s.size() && IsLetter(s[end])) ++end;
  return end;
}

// The code of a function name, or 0 when the run is no function name.
std::uint8_t FunctionCode(std::string_view run) {
  for (const TFunctionName& f : kFunctionNames)
    if (f.name == run) return f.code;
  return 0;
}

// A letter run must be a variable, PI, or a function name directly followed by "(".
bool RunIsValid(const std::string& s, std::size_t start, std::size_t end) {
  const std::string_view run(s.data() + start, end - start);
  if (run.size() == 1) return IsVariable(std::uint8_t(run[0]));
  if (run == "PI") return true;
  return FunctionCode(run) != 0 && end < s.size() && s[end] == '(';
}

bool LocalRulesHold(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (IsOperator(c)) {
      if (i + 1 < s.size() && (s[i + 1] == ')' || IsOperator(s[i + 1]))) return false;
    } else if (c == '.') {
      const bool digit_before = i > 0 && (IsDigit(s[i - 1]) || s[i - 1] == '.');
      const bool digit_after = i + 1 < s.size() && (IsDigit(s[i + 1]) || s[i + 1] == '.');
      if (!digit_before || !digit_after) return false;
    } else if (IsLetter(c)) {
      const std::size_t end = RunEnd(s, i);
      if (!RunIsValid(s, i, end)) return false;
      i = end;
      continue;
    }
    ++i;
  }
  return true;
}

bool ParenthesesBalance(const std::string& s) {
  std::size_t open = 0, close = 0;
  for (char c : s) {
    open += c == '(';
    close += c == ')';
  }
  return open == close;
}

}  // namespace

std::string EncodeExpression(std::string_view text) {
  if (text.empty()) return std::string(kBadExpression);
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == ',') c = '.';
    if (!IsAdmitted(c)) return std::string(kBadExpression);
  }
  if (!LocalRulesHold(s) || !ParenthesesBalance(s)) return std::string(kBadExpression);

  std::string encoded;
  encoded.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const bool opens_group = i == 0 || s[i - 1] == '(';
    if (c == '+' && opens_group) {
      ++i;
    } else if (c == '-' && opens_group) {
      encoded += char(kCodeNegate);
      ++i;
    } else if (IsLetter(c)) {
      const std::size_t end = RunEnd(s, i);
      const std::string_view run(s.data() + i, end - i);
      if (run.size() == 1)
        encoded += c;
      else if (run == "PI")
        encoded += char(kTagPi);
      else
        encoded += char(FunctionCode(run));
      i = end;
    } else {
      encoded += c;
      ++i;
    }
  }
  return encoded;
}

}  // namespace graph2d
