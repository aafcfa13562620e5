// Every message the program shows, in one table with a Czech and an English text.
//
// The engine keeps producing its Czech texts exactly as it always did (they double as signals
// between its stages, compared byte for byte); what the user reads goes through this table at
// the places where it is shown. Czech is shown where the user's language is Czech and where no
// language is set at all (the C and POSIX locales, or none), so that every classic text stays
// as it was; English for every other language.
//
// The language is read once, as gettext reads it: LANGUAGE first, then LC_ALL, LC_MESSAGES and
// LANG; on Windows LANGUAGE first too (so that scripts and tests choose), then the user's
// interface language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

enum class TLanguage : std::uint8_t { Czech, English };

// The language messages are shown in, decided once from the environment.
TLanguage MessageLanguage();
// For tests and for programs that are told: the language from now on.
void SetMessageLanguage(TLanguage language);
// The decision from explicit values of the variables (an empty one counts as unset), as on
// Linux; and as on Windows, from LANGUAGE and the interface language's primary language id.
// Exposed for tests.
TLanguage LanguageFrom(std::string_view language, std::string_view lc_all,
                       std::string_view lc_messages, std::string_view lang);
TLanguage WindowsLanguageFrom(std::string_view language, unsigned primary_language);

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
  RelationArguments,           // "'{}' takes {} arguments"
  RelationArgumentsAtLeast,    // "'{}' takes at least {} arguments"
  RelationTooLong,             // "The text is longer than {} characters"
  RelationTooDeep,             // "More than {} levels of nesting"
  RelationBadCharacter,        // "Character '{}' is not part of the language"
  RelationMissingOperator,     // "An operator is missing"
  // Program-wide texts around the messages.
  KeptCurve,  // "Kept curve {} ({}): {}"
};

// The text of a message in the current language, or in the one given.
std::string_view Text(TMessageId id);
std::string_view Text(TMessageId id, TLanguage language);
// The text with each "{}" replaced by the next argument.
std::string Format(TMessageId id, std::initializer_list<std::string_view> arguments);
// A text as the engine produced it (one of the table's Czech texts) in the current language;
// any other text is returned as it is.
std::string Localized(std::string_view text);

}  // namespace platform
