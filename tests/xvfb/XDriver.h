// Drives the real program's windows on an X server as a person would: xdotool moves the mouse,
// clicks and types, xwininfo and xprop tell where the windows are, and the screen is read back.
// Needs a QGuiApplication on the same display.
#pragma once

#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace xdriver {

// Runs a tool and returns its standard output, trimmed.
QString Run(const QString& tool, const QStringList& args);
QString Xdotool(const QStringList& args);

// The first visible window whose title matches the pattern, waiting up to wait_ms for it;
// empty if none came.
QString FindWindow(const QString& title_pattern, int wait_ms = 10000);
// Whether such a window is on screen now.
bool WindowShown(const QString& title_pattern);
// The window's own area on the screen, frame excluded.
QRect ClientRect(const QString& window);
// The frame the window manager put round the window (zero without one).
QMargins Frame(const QString& window);
bool IsViewable(const QString& window);
QString FocusedWindowName();

void Click(QPoint at);
// Presses the left button at from, moves the pointer to to in steps equal steps (each one
// waited for, so the program sees every move), and releases it there.
void Drag(QPoint from, QPoint to, int steps = 2);
// Keys as xdotool names them ("Return", "KP_Enter", "ctrl+a", "Tab").
void Key(const QString& keys);
void Type(const QString& text);
// Keys pressed in the window, made the active one first.
void KeyIn(const QString& window, const QString& keys);
// Closes the window as its close box would, through the window manager.
void CloseWindow(const QString& window);

QImage Grab(const QRect& area);
QSize ScreenSize();

void Sleep(int ms);

// Waits up to wait_ms, checking every step_ms, until the condition holds; whether it did.
template <class TCondition>
bool WaitFor(TCondition condition, int wait_ms, int step_ms = 100) {
  for (int waited = 0;; waited += step_ms) {
    if (condition()) return true;
    if (waited >= wait_ms) return false;
    Sleep(step_ms);
  }
}

}  // namespace xdriver
