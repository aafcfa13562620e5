// The one table of every message the program shows, with a Czech and an English text each.
//
// The table is constant so that the engine's own texts (Graph2d_256_2005/Expression.h) and the
// faults' texts are its Czech column, byte for byte: a text has this one home. Texts the
// program always showed in English (the platform's faults, the kept curves' prefix) carry that
// text in both columns, so that where no language is set (Czech is shown) every text stays
// exactly what it was. Choosing the column at run time is Messages.h's job.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

enum class TLanguage : std::uint8_t { Czech, English };

enum class TMessageId : std::uint16_t {
  // The classic engine's texts, as it produces them.
  BadExpression,      // "Chybny vyraz" (compiler)
  BadNumber,          // "Chybne cislo" (compiler)
  EvalBadExpression,  // "Chybný výraz" (evaluator)
  DivisionByZero,
  BadPowerBase,
  BadLogArgument,
  UndefinedTangent,
  NegativeRoot,
  BadArcsin,
  BadArccos,
  BadFactorial,
  StepTooSmall,
  // The platform's fault texts (the same in both languages).
  FaultOverflow,
  FaultDivisionByZero,
  FaultInvalidOperation,
  // The relation language's parse errors. "{}" is replaced, in order, by Format's arguments.
  RelationAt,                  // "{what} at character {n}"
  RelationEmpty,               // the text holds nothing to draw
  RelationUnexpected,          // "Unexpected '{}'"
  RelationUnknownName,         // "Unknown name '{}'"
  RelationDidYouMean,          // "did you mean {}?"
  RelationNeedsParentheses,    // "'{}' needs its argument in parentheses"
  RelationNumberAfterOperand,  // "A number right after an operand"
  RelationDidYouMeanEither,    // "did you mean {} or {}?"
  RelationMissingOperand,      // "An operand is missing"
  RelationMissingClosing,      // "'{}' is not closed"
  RelationUnmatchedClosing,    // "'{}' closes nothing"
  RelationBadNumber,           // "Number '{}' is too large"
  RelationInArithmetic,        // "A relation cannot stand inside arithmetic"
  RelationArguments,           // "... for '{}': it takes {}"
  RelationArgumentsAtLeast,    // "... for '{}': it takes at least {}"
  RelationTooLong,             // "The text is longer than {} characters"
  RelationTooDeep,             // "More than {} levels of nesting"
  RelationTooManyComparisons,  // "More than {} comparisons"
  RelationBadCharacter,        // "Character '{}' is not part of the language"
  // Program-wide texts around the messages.
  KeptCurve,  // "Kept curve {number} ({equation}): {message}"
};

struct TMessageTexts {
  TMessageId id;
  std::string_view czech;
  std::string_view english;
};

inline constexpr std::array kMessageTable{
    TMessageTexts{TMessageId::BadExpression, "Chybny vyraz", "Invalid expression"},
    TMessageTexts{TMessageId::BadNumber, "Chybne cislo", "Invalid number"},
    TMessageTexts{TMessageId::EvalBadExpression, "Chybný výraz", "Invalid expression"},
    TMessageTexts{TMessageId::DivisionByZero, "Dělení nulou", "Division by zero"},
    TMessageTexts{TMessageId::BadPowerBase, "Nepřípustný základ reálné mocniny",
                  "Inadmissible base of a real power"},
    TMessageTexts{TMessageId::BadLogArgument, "Nepřípustný argument logaritmu",
                  "Inadmissible argument of the logarithm"},
    TMessageTexts{TMessageId::UndefinedTangent, "Nedefinovaný tangens", "Undefined tangent"},
    TMessageTexts{TMessageId::NegativeRoot, "Záporný argument odmocniny",
                  "Negative argument of the square root"},
    TMessageTexts{TMessageId::BadArcsin, "Nepřípustný argument arcsin",
                  "Inadmissible argument of arcsin"},
    TMessageTexts{TMessageId::BadArccos, "Nepřípustný argument arccos",
                  "Inadmissible argument of arccos"},
    TMessageTexts{TMessageId::BadFactorial, "Nepřípustný argument faktoriálu",
                  "Inadmissible argument of the factorial"},
    TMessageTexts{TMessageId::StepTooSmall, "Příliš malý krok", "Step too small"},
    TMessageTexts{TMessageId::FaultOverflow, "Floating point overflow", "Floating point overflow"},
    TMessageTexts{TMessageId::FaultDivisionByZero, "Floating point division by zero",
                  "Floating point division by zero"},
    TMessageTexts{TMessageId::FaultInvalidOperation, "Invalid floating point operation",
                  "Invalid floating point operation"},
    TMessageTexts{TMessageId::RelationAt, "{} na znaku {}", "{} at character {}"},
    TMessageTexts{TMessageId::RelationEmpty, "Není co kreslit: text je prázdný",
                  "Nothing to draw: the text is empty"},
    TMessageTexts{TMessageId::RelationUnexpected, "Neočekávané '{}'", "Unexpected '{}'"},
    TMessageTexts{TMessageId::RelationUnknownName, "Neznámé jméno '{}'", "Unknown name '{}'"},
    TMessageTexts{TMessageId::RelationDidYouMean, "nemysleli jste {}?", "did you mean {}?"},
    TMessageTexts{TMessageId::RelationNeedsParentheses, "'{}' potřebuje argument v závorkách",
                  "'{}' needs its argument in parentheses"},
    TMessageTexts{TMessageId::RelationNumberAfterOperand, "Číslo hned za operandem",
                  "A number right after an operand"},
    TMessageTexts{TMessageId::RelationDidYouMeanEither, "nemysleli jste {} nebo {}?",
                  "did you mean {} or {}?"},
    TMessageTexts{TMessageId::RelationMissingOperand, "Chybí operand", "An operand is missing"},
    TMessageTexts{TMessageId::RelationMissingClosing, "Chybí uzavření '{}'", "'{}' is not closed"},
    TMessageTexts{TMessageId::RelationUnmatchedClosing, "'{}' nic neuzavírá",
                  "'{}' closes nothing"},
    TMessageTexts{TMessageId::RelationBadNumber, "Číslo '{}' je příliš velké",
                  "Number '{}' is too large"},
    TMessageTexts{TMessageId::RelationInArithmetic, "Relace nemůže stát uvnitř výrazu",
                  "A relation cannot stand inside arithmetic"},
    TMessageTexts{TMessageId::RelationArguments, "Špatný počet argumentů funkce '{}': má jich {}",
                  "Wrong number of arguments for '{}': it takes {}"},
    TMessageTexts{TMessageId::RelationArgumentsAtLeast,
                  "Málo argumentů funkce '{}': má jich aspoň {}",
                  "Too few arguments for '{}': it takes at least {}"},
    TMessageTexts{TMessageId::RelationTooLong, "Text je delší než {} znaků",
                  "The text is longer than {} characters"},
    TMessageTexts{TMessageId::RelationTooDeep, "Víc než {} úrovní vnoření",
                  "More than {} levels of nesting"},
    TMessageTexts{TMessageId::RelationTooManyComparisons, "Víc než {} porovnání",
                  "More than {} comparisons"},
    TMessageTexts{TMessageId::RelationBadCharacter, "Znak '{}' do jazyka nepatří",
                  "Character '{}' is not part of the language"},
    TMessageTexts{TMessageId::KeptCurve, "Kept curve {} ({}): {}", "Kept curve {} ({}): {}"},
};

// The text of a message in the language given.
constexpr std::string_view Text(TMessageId id, TLanguage language) {
  const TMessageTexts& entry = kMessageTable[static_cast<std::size_t>(id)];
  return language == TLanguage::Czech ? entry.czech : entry.english;
}

namespace message_table_checks {

// Every id has its row, in the order of the ids, so that an id is its row's index.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kMessageTable.size(); ++i)
    if (static_cast<std::size_t>(kMessageTable[i].id) != i) return false;
  return static_cast<std::size_t>(TMessageId::KeptCurve) + 1 == kMessageTable.size();
}
static_assert(InOrder());

// Each text is a whole string literal, so its data() is a C string (the faults hand theirs
// out through what()).
constexpr bool TextsEndInNul() {
  for (const TMessageTexts& entry : kMessageTable)
    if (entry.czech.data()[entry.czech.size()] != '\0' ||
        entry.english.data()[entry.english.size()] != '\0')
      return false;
  return true;
}
static_assert(TextsEndInNul());

}  // namespace message_table_checks
}  // namespace platform
