#include "Messages.h"

#include <atomic>
#include <optional>

namespace platform {
namespace {

// 0: not decided yet; otherwise the language plus one.
std::atomic<int> chosen{0};

// Whether a locale name (as "cs_CZ.UTF-8") or a LANGUAGE entry (as "cs") is of the language
// with this code: the code alone, or followed by a territory, an encoding or a modifier.
bool IsOfLanguage(std::string_view locale, std::string_view code) {
  if (!locale.starts_with(code)) return false;
  if (locale.size() == code.size()) return true;
  const char next = locale[code.size()];
  return next == '_' || next == '.' || next == '@';
}

// The locales in which gettext translates nothing and does not look at LANGUAGE.
bool IsPlainC(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX";
}

// LANGUAGE's list of preferences, read as gettext reads it with both languages' texts at
// hand: the first entry that names one of them decides ("C" and "POSIX" ask for the
// untranslated texts, the classic Czech ones); an entry of another language is passed over.
std::optional<TLanguage> FromPreferences(std::string_view list) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (IsOfLanguage(entry, "cs") || entry == "C" || entry == "POSIX") return TLanguage::Czech;
    if (IsOfLanguage(entry, "en")) return TLanguage::English;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

// Per system (MessagesPosix.cpp, MessagesWindows.cpp): the language the environment asks for.
TLanguage SystemLanguage();

TLanguage LanguageFrom(std::string_view language, std::string_view lc_all,
                       std::string_view lc_messages, std::string_view lang) {
  const std::string_view locale = !lc_all.empty()        ? lc_all
                                  : !lc_messages.empty() ? lc_messages
                                                         : lang;
  if (IsPlainC(locale)) return TLanguage::Czech;
  if (!language.empty()) return FromPreferences(language).value_or(TLanguage::English);
  // "C.UTF-8" and its like name an encoding and no language.
  return IsOfLanguage(locale, "cs") || locale.starts_with("C.") ? TLanguage::Czech
                                                                : TLanguage::English;
}

TLanguage WindowsLanguageFrom(std::string_view language, unsigned primary_language) {
  constexpr unsigned kCzech = 0x05;  // LANG_CZECH
  if (!language.empty()) return FromPreferences(language).value_or(TLanguage::English);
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
  for (const TMessageTexts& entry : kMessageTable)
    if (entry.czech == text) return std::string(Text(entry.id));
  return std::string(text);
}

}  // namespace platform
