// The user's language on Windows: LANGUAGE first, when set, so that scripts and tests choose;
// then the user's interface language.
#include <windows.h>

#include <cstdlib>

#include "Messages.h"

namespace platform {

TLanguage SystemLanguage() {
  const char* language = std::getenv("LANGUAGE");
  return WindowsLanguageFrom(language == nullptr ? std::string_view() : std::string_view(language),
                             PRIMARYLANGID(GetUserDefaultUILanguage()));
}

}  // namespace platform
