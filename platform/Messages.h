// Every message the program shows, in the user's language.
//
// The engine keeps producing its Czech texts exactly as it always did (they double as signals
// between its stages, compared byte for byte); what the user reads goes through Localized or
// Text at the places where it is shown. Czech is shown where the user's language is Czech and
// where no language is set at all, so that every classic text stays as it was; English for
// every other language.
//
// The language is decided once, from the environment:
// - Linux, as gettext reads it: the locale is the first of LC_ALL, LC_MESSAGES and LANG that
//   is set and not empty. Unset, "C" or "POSIX": Czech, and LANGUAGE is not looked at.
//   Otherwise a LANGUAGE that is set and not empty decides: its entries (separated by ':')
//   are read in order, and the first that is Czech ("cs", "cs_CZ", "cs_CZ.UTF-8", "cs@...")
//   gives Czech, the first that is English ("en", "en_US", ...) English, "C" or "POSIX" Czech
//   (the untranslated texts); other languages are passed over, and a list with none of these
//   gives English. Without LANGUAGE the locale decides: Czech, or a "C." locale such as
//   C.UTF-8 (an encoding and no language), gives Czech, any other English.
// - Windows: a LANGUAGE that is set and not empty decides as above, so that scripts and tests
//   choose; otherwise the user's interface language: Czech gives Czech, any other English.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "MessageTable.h"

namespace platform {

// The language messages are shown in, decided once from the environment.
TLanguage MessageLanguage();
// For tests and for programs that are told: the language from now on.
void SetMessageLanguage(TLanguage language);
// The decision from explicit values of the variables (an empty one counts as unset), as on
// Linux; and as on Windows, from LANGUAGE and the interface language's primary language id.
TLanguage LanguageFrom(std::string_view language, std::string_view lc_all,
                       std::string_view lc_messages, std::string_view lang);
TLanguage WindowsLanguageFrom(std::string_view language, unsigned primary_language);

// The text of a message in the current language.
std::string_view Text(TMessageId id);
// The text with each "{}" replaced by the next argument.
std::string Format(TMessageId id, std::initializer_list<std::string_view> arguments);
// A text as the engine produced it (one of the table's Czech texts) in the current language;
// any other text (one already in the user's language, or composed) is returned as it is.
std::string Localized(std::string_view text);

}  // namespace platform
