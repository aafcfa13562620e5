// The user's language on Linux, read as gettext reads it.
#include <cstdlib>

#include "Messages.h"

namespace platform {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

TLanguage SystemLanguage() {
  return LanguageFrom(Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"),
                      Variable("LANG"));
}

}  // namespace platform
