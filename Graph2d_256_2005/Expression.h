// The expression engine's data and its free routines: the encoder that checks the equation
// text and rewrites it one byte per token, and the token scanner over that encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MessageTable.h"

namespace graph2d {

// The engine's texts: the message table's Czech ones, which the engine produces whatever the
// user's language (the places that show a text translate it). The compiler's two are written
// without diacritics and double as a signal to the evaluator that there is no program to run;
// the evaluator's carry diacritics.
inline constexpr std::string_view EngineText(platform::TMessageId id) {
  return platform::Text(id, platform::TLanguage::Czech);
}
inline constexpr std::string_view kBadExpression = EngineText(platform::TMessageId::BadExpression);
inline constexpr std::string_view kBadNumber = EngineText(platform::TMessageId::BadNumber);
inline constexpr std::string_view kEvalBadExpression =
    EngineText(platform::TMessageId::EvalBadExpression);
inline constexpr std::string_view kDivisionByZero =
    EngineText(platform::TMessageId::DivisionByZero);
inline constexpr std::string_view kBadPowerBase = EngineText(platform::TMessageId::BadPowerBase);
inline constexpr std::string_view kBadLogArgument =
    EngineText(platform::TMessageId::BadLogArgument);
inline constexpr std::string_view kUndefinedTangent =
    EngineText(platform::TMessageId::UndefinedTangent);
inline constexpr std::string_view kNegativeRoot = EngineText(platform::TMessageId::NegativeRoot);
inline constexpr std::string_view kBadArcsin = EngineText(platform::TMessageId::BadArcsin);
inline constexpr std::string_view kBadArccos = EngineText(platform::TMessageId::BadArccos);
inline constexpr std::string_view kBadFactorial = EngineText(platform::TMessageId::BadFactorial);
inline constexpr std::string_view kStepTooSmall = EngineText(platform::TMessageId::StepTooSmall);

// Tags of postfix items and bytes of the encoded expression.
inline constexpr std::uint8_t kTagConstant = '$';
inline constexpr std::uint8_t kTagEnd = '%';
inline constexpr std::uint8_t kTagBadNumber = '#';
inline constexpr std::uint8_t kTagPi = 'P';
inline constexpr std::uint8_t kCodeNegate = 0xC7;
inline constexpr std::uint8_t kCodeSin = 0xC8;
inline constexpr std::uint8_t kCodeCos = 0xC9;
inline constexpr std::uint8_t kCodeExp = 0xCA;
inline constexpr std::uint8_t kCodeLn = 0xCB;
inline constexpr std::uint8_t kCodeArctan = 0xCC;
inline constexpr std::uint8_t kCodeTan = 0xCD;
inline constexpr std::uint8_t kCodeSqr = 0xCE;
inline constexpr std::uint8_t kCodeSqrt = 0xCF;
inline constexpr std::uint8_t kCodeAbs = 0xD0;
inline constexpr std::uint8_t kCodeArcsin = 0xD1;
inline constexpr std::uint8_t kCodeArccos = 0xD2;
inline constexpr std::uint8_t kCodeFactorial = 0xD3;

// Tags that only the relation language's programs hold: the classic encoder never produces
// them, so no classic program meets them. One-operand functions:
inline constexpr std::uint8_t kCodeSinh = 0xD4;
inline constexpr std::uint8_t kCodeCosh = 0xD5;
inline constexpr std::uint8_t kCodeTanh = 0xD6;
inline constexpr std::uint8_t kCodeAsinh = 0xD7;
inline constexpr std::uint8_t kCodeAcosh = 0xD8;
inline constexpr std::uint8_t kCodeAtanh = 0xD9;
inline constexpr std::uint8_t kCodeCot = 0xDA;
inline constexpr std::uint8_t kCodeSec = 0xDB;
inline constexpr std::uint8_t kCodeCsc = 0xDC;
inline constexpr std::uint8_t kCodeLog10 = 0xDD;
inline constexpr std::uint8_t kCodeCbrt = 0xDE;
inline constexpr std::uint8_t kCodeFloor = 0xDF;
inline constexpr std::uint8_t kCodeCeil = 0xE0;
inline constexpr std::uint8_t kCodeSign = 0xE1;
// Two-operand functions, a the first argument and b the second, as for the operators.
inline constexpr std::uint8_t kCodeMod = 0xE8;  // a - b * floor(a / b)
inline constexpr std::uint8_t kCodeMin = 0xE9;
inline constexpr std::uint8_t kCodeMax = 0xEA;
inline constexpr std::uint8_t kCodeAtan2 = 0xEB;    // atan2(a = y, b = x), in (-pi, pi]
inline constexpr std::uint8_t kCodeLogBase = 0xEC;  // log of b to the base a

inline constexpr bool IsExtendedUnaryCode(std::uint8_t tag) {
  return tag >= kCodeSinh && tag <= kCodeSign;
}
inline constexpr bool IsExtendedBinaryCode(std::uint8_t tag) {
  return tag >= kCodeMod && tag <= kCodeLogBase;
}

inline constexpr bool IsFunctionCode(std::uint8_t tag) {
  return tag >= kCodeSin && tag <= kCodeFactorial;
}
inline constexpr bool IsVariable(std::uint8_t c) {
  return c == 'K' || c == 'N' || c == 'R' || c == 'S' || c == 'T' || c == 'X' || c == 'Y' ||
         c == 'Z';
}
inline constexpr bool IsBinaryOperator(std::uint8_t tag) {
  return tag == '+' || tag == '-' || tag == '*' || tag == '/' || tag == '^';
}
// Any item that takes two operands, in either language's programs.
inline constexpr bool IsBinaryItem(std::uint8_t tag) {
  return IsBinaryOperator(tag) || IsExtendedBinaryCode(tag);
}

// Where the value of each variable letter lives; an evaluator reads it there when it meets
// the letter. Letters that are not variables have no place.
class TVariableView {
 public:
  TVariableView(const double* x, const double* y, const double* t, const double* r, const double* s,
                const double* z, const double* k, const double* n)
      : x_(x), y_(y), t_(t), r_(r), s_(s), z_(z), k_(k), n_(n) {}

  const double* Of(std::uint8_t letter) const {
    switch (letter) {
      case 'X':
        return x_;
      case 'Y':
        return y_;
      case 'T':
        return t_;
      case 'R':
        return r_;
      case 'S':
        return s_;
      case 'Z':
        return z_;
      case 'K':
        return k_;
      case 'N':
        return n_;
      default:
        return nullptr;
    }
  }

 private:
  const double *x_, *y_, *t_, *r_, *s_, *z_, *k_, *n_;
};

// One instruction of a compiled program.
struct TPostfixItem {
  std::uint8_t Tag = kTagEnd;
  double Value = 0.0;
};

// A program is always 256 items; the compiled expression fills at most the first 255 and
// end items follow it.
inline constexpr std::size_t kProgramSize = 256;
inline constexpr std::size_t kMaxExpressionItems = kProgramSize - 1;
inline constexpr std::size_t kMaxOperatorStack = 255;
using TPostfixProgram = std::array<TPostfixItem, kProgramSize>;

// Checks the equation text and encodes it, or returns exactly kBadExpression.
std::string EncodeExpression(std::string_view text);

struct TToken {
  std::uint8_t Kind = 0;
  double Value = 0.0;
  std::size_t Length = 0;
};

// Reads the token at position pos of an encoded expression; false past its end.
bool NextToken(std::string_view encoded, std::size_t pos, TToken& token);

}  // namespace graph2d
