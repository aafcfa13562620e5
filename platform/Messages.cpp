#include "Messages.h"

#include <array>
#include <atomic>

namespace platform {
namespace {

struct TEntry {
  TMessageId id;
  std::string_view czech;
  std::string_view english;
};

// The one table. Texts the program always showed in English (the platform's faults, the kept
// curves' prefix) keep that text in both columns, so that where no language is set every text
// stays exactly what it was.
constexpr std::array kTable{
    TEntry{TMessageId::BadExpression, "Chybny vyraz", "Invalid expression"},
    TEntry{TMessageId::BadNumber, "Chybne cislo", "Invalid number"},
    TEntry{TMessageId::EvalBadExpression, "Chybný výraz", "Invalid expression"},
    TEntry{TMessageId::DivisionByZero, "Dělení nulou", "Division by zero"},
    TEntry{TMessageId::BadPowerBase, "Nepřípustný základ reálné mocniny",
           "Inadmissible base of a real power"},
    TEntry{TMessageId::BadLogArgument, "Nepřípustný argument logaritmu",
           "Inadmissible argument of the logarithm"},
    TEntry{TMessageId::UndefinedTangent, "Nedefinovaný tangens", "Undefined tangent"},
    TEntry{TMessageId::NegativeRoot, "Záporný argument odmocniny",
           "Negative argument of the square root"},
    TEntry{TMessageId::BadArcsin, "Nepřípustný argument arcsin", "Inadmissible argument of arcsin"},
    TEntry{TMessageId::BadArccos, "Nepřípustný argument arccos", "Inadmissible argument of arccos"},
    TEntry{TMessageId::BadFactorial, "Nepřípustný argument faktoriálu",
           "Inadmissible argument of the factorial"},
    TEntry{TMessageId::StepTooSmall, "Příliš malý krok", "Step too small"},
    TEntry{TMessageId::FaultOverflow, "Floating point overflow", "Floating point overflow"},
    TEntry{TMessageId::FaultDivisionByZero, "Floating point division by zero",
           "Floating point division by zero"},
    TEntry{TMessageId::FaultInvalidOperation, "Invalid floating point operation",
           "Invalid floating point operation"},
    TEntry{TMessageId::RelationAt, "{} na znaku {}", "{} at character {}"},
    TEntry{TMessageId::RelationEmpty, "Není co kreslit: text je prázdný",
           "Nothing to draw: the text is empty"},
    TEntry{TMessageId::RelationUnexpected, "Neočekávané '{}'", "Unexpected '{}'"},
    TEntry{TMessageId::RelationUnknownName, "Neznámé jméno '{}'", "Unknown name '{}'"},
    TEntry{TMessageId::RelationDidYouMean, "nemysleli jste {}?", "did you mean {}?"},
    TEntry{TMessageId::RelationNeedsParentheses, "'{}' potřebuje argument v závorkách",
           "'{}' needs its argument in parentheses"},
    TEntry{TMessageId::RelationNumberAfterOperand, "Číslo hned za operandem",
           "A number right after an operand"},
    TEntry{TMessageId::RelationDidYouMeanEither, "nemysleli jste {} nebo {}?",
           "did you mean {} or {}?"},
    TEntry{TMessageId::RelationMissingOperand, "Chybí operand", "An operand is missing"},
    TEntry{TMessageId::RelationMissingClosing, "Chybí uzavření '{}'", "'{}' is not closed"},
    TEntry{TMessageId::RelationUnmatchedClosing, "'{}' nic neuzavírá", "'{}' closes nothing"},
    TEntry{TMessageId::RelationBadNumber, "Číslo '{}' je příliš velké", "Number '{}' is too large"},
    TEntry{TMessageId::RelationInArithmetic, "Relace nemůže stát uvnitř výrazu",
           "A relation cannot stand inside arithmetic"},
    TEntry{TMessageId::RelationArguments, "Špatný počet argumentů funkce '{}': má jich {}",
           "Wrong number of arguments for '{}': it takes {}"},
    TEntry{TMessageId::RelationArgumentsAtLeast, "Málo argumentů funkce '{}': má jich aspoň {}",
           "Too few arguments for '{}': it takes at least {}"},
    TEntry{TMessageId::RelationTooLong, "Text je delší než {} znaků",
           "The text is longer than {} characters"},
    TEntry{TMessageId::RelationTooDeep, "Víc než {} úrovní vnoření",
           "More than {} levels of nesting"},
    TEntry{TMessageId::RelationBadCharacter, "Znak '{}' do jazyka nepatří",
           "Character '{}' is not part of the language"},
    TEntry{TMessageId::RelationMissingOperator, "Chybí operátor", "An operator is missing"},
    TEntry{TMessageId::KeptCurve, "Kept curve {} ({}): {}", "Kept curve {} ({}): {}"},
};

// Every id has its row, in the order of the ids, so that an id is its row's index.
constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  return static_cast<std::size_t>(TMessageId::KeptCurve) + 1 == kTable.size();
}
static_assert(TableInOrder());

// 0: not decided yet; otherwise the language plus one.
std::atomic<int> chosen{0};

bool IsUnset(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}
bool IsCzech(std::string_view locale) {
  return locale == "cs" || locale.starts_with("cs_") || locale.starts_with("cs.") ||
         locale.starts_with("cs@");
}

}  // namespace

// Per system (MessagesPosix.cpp, MessagesWindows.cpp): the language the environment asks for.
TLanguage SystemLanguage();

TLanguage LanguageFrom(std::string_view language, std::string_view lc_all,
                       std::string_view lc_messages, std::string_view lang) {
  const std::string_view locale = !lc_all.empty()        ? lc_all
                                  : !lc_messages.empty() ? lc_messages
                                                         : lang;
  // As gettext: in the C locale nothing is translated and LANGUAGE is not looked at; else the
  // first entry of LANGUAGE's list of preferences decides, or the locale itself.
  if (IsUnset(locale)) return TLanguage::Czech;
  const std::string_view first = language.substr(0, language.find(':'));
  return IsCzech(first.empty() ? locale : first) ? TLanguage::Czech : TLanguage::English;
}

TLanguage WindowsLanguageFrom(std::string_view language, unsigned primary_language) {
  constexpr unsigned kCzech = 0x05;  // LANG_CZECH
  const std::string_view first = language.substr(0, language.find(':'));
  if (!first.empty())
    return IsCzech(first) || IsUnset(first) ? TLanguage::Czech : TLanguage::English;
  return primary_language == kCzech ? TLanguage::Czech : TLanguage::English;
}

TLanguage MessageLanguage() {
  int value = chosen.load();
  if (value == 0) {
    value = 1 + static_cast<int>(SystemLanguage());
    chosen.store(value);
  }
  return static_cast<TLanguage>(value - 1);
}

void SetMessageLanguage(TLanguage language) {
  chosen.store(1 + static_cast<int>(language));
}

std::string_view Text(TMessageId id, TLanguage language) {
  const TEntry& entry = kTable[static_cast<std::size_t>(id)];
  return language == TLanguage::Czech ? entry.czech : entry.english;
}

std::string_view Text(TMessageId id) {
  return Text(id, MessageLanguage());
}

std::string Format(TMessageId id, std::initializer_list<std::string_view> arguments) {
  const std::string_view pattern = Text(id);
  std::string out;
  auto next = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' &&
        next != arguments.end()) {
      out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string Localized(std::string_view text) {
  for (const TEntry& entry : kTable)
    if (entry.czech == text) return std::string(Text(entry.id));
  return std::string(text);
}

}  // namespace platform
