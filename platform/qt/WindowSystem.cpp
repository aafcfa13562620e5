/*
 * Steers Qt's start: one part picks the platform plugin through the environment, the other stands
 * in for Qt's message handler while a guard object lives. The guard's constructor stores its line
 * and exit status in the process-wide state and installs HoldBack, which queues messages there;
 * the destructor restores the earlier handler and replays the queue. Guards must not overlap,
 * since a second one would overwrite that state.
 */
#include "WindowSystem.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::qt {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// A message Qt gave while the guard held it back.
struct THeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};

// The guard's state: Qt's message handler is one function for the whole process.
struct TGuardState {
  std::mutex mutex;
  std::string line;
  int exit_status = 0;
  QtMessageHandler previous = nullptr;
  std::vector<THeldMessage> held;
};

TGuardState& Guard() {
  static TGuardState state;
  return state;
}

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  TGuardState& guard = Guard();
  std::lock_guard lock(guard.mutex);
  if (type == QtFatalMsg) {
    // Qt aborts after this returns; the program ends here with its own word instead.
    std::fprintf(stderr, "%s\n", guard.line.c_str());
    // _Exit runs no cleanup and may leave buffered output unwritten, so the output streams are
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(guard.exit_status);
  }
  // The context's pointers may be null and need not outlive the call, so the texts are copied.
  const auto copy = [](const char* text) { return std::string(text != nullptr ? text : ""); };
  guard.held.push_back({type, copy(context.file), copy(context.function), copy(context.category),
                        context.line, text});
}

}  // namespace

TWindowSystemGuard::TWindowSystemGuard(std::string line, int exit_status) {
  TGuardState& guard = Guard();
  std::lock_guard lock(guard.mutex);
  guard.line = std::move(line);
  guard.exit_status = exit_status;
  guard.held.clear();
  guard.previous = qInstallMessageHandler(HoldBack);
}

TWindowSystemGuard::~TWindowSystemGuard() {
  TGuardState& guard = Guard();
  std::vector<THeldMessage> held;
  {
    std::lock_guard lock(guard.mutex);
    qInstallMessageHandler(guard.previous);
    // Taken out under the lock but replayed after it, so no handler runs while the mutex is held.
    held.swap(guard.held);
  }
  for (const THeldMessage& m : held) {
    const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                     m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
}

std::string ChosenPlatform(const char* wayland_display, const char* display,
                           const char* qt_qpa_platform) {
  if (IsSet(wayland_display) && IsSet(display) && !IsSet(qt_qpa_platform)) return "xcb";
  return {};
}

void ChooseWindowSystem() {
  const std::string chosen = ChosenPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                            std::getenv("QT_QPA_PLATFORM"));
  // The 1 overwrites a variable that exists but is empty, which IsSet counts as not set.
  if (!chosen.empty()) setenv("QT_QPA_PLATFORM", chosen.c_str(), 1);
}

}  // namespace platform::qt
