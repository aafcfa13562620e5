#include "WindowSystem.h"

#include <cstdlib>

namespace platform::qt {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string ChosenPlatform(const char* wayland_display, const char* display,
                           const char* qt_qpa_platform) {
  if (IsSet(wayland_display) && IsSet(display) && !IsSet(qt_qpa_platform)) return "xcb";
  return {};
}

void ChooseWindowSystem() {
  const std::string chosen = ChosenPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                            std::getenv("QT_QPA_PLATFORM"));
  if (!chosen.empty()) setenv("QT_QPA_PLATFORM", chosen.c_str(), 1);
}

}  // namespace platform::qt
