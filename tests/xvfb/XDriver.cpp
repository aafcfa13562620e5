/*
 * Each call starts a command-line tool through Run, waits for it to end and works from the text it
 * printed, so no connection or window state is kept between calls. A window is known by the id
 * string that FindWindow returns, which the geometry, state and key functions pass back to the
 * tools. Click, Drag and Grab work in screen coordinates, the same ones ClientRect reports.
 */
#include "XDriver.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

namespace xdriver {

QString Run(const QString& tool, const QStringList& args) {
  QProcess process;
  process.start(tool, args);
  // Blocks for at most ten seconds. A tool that cannot start gives an empty string, which callers
  // read as "nothing found".
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString Xdotool(const QStringList& args) {
  return Run(QStringLiteral("xdotool"), args);
}

void Sleep(int ms) {
  QThread::msleep(ms);
}

namespace {

QString FirstShown(const QString& title_pattern) {
  const QString ids = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), title_pattern});
  // The search prints one id per line, so the first line is the first match.
  return ids.isEmpty() ? QString() : ids.split('\n').first();
}

// Reads the integer after "name:" and gives 0 when the field is absent. The sign is accepted
// because a window can lie partly off the left or top edge, as in "X: -5".
int Field(const QString& text, const QString& name) {
  const auto match =
      QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"))
          .match(text);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

QString FindWindow(const QString& title_pattern, int wait_ms) {
  QString id;
  // The condition stores the id as it tests it, so the id returned is the one from the last poll.
  // The first poll comes before any sleep.
  WaitFor([&] { return !(id = FirstShown(title_pattern)).isEmpty(); }, wait_ms);
  return id;
}

bool WindowShown(const QString& title_pattern) {
  return !FirstShown(title_pattern).isEmpty();
}

QRect ClientRect(const QString& window) {
  const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  return QRect(Field(info, QStringLiteral("Absolute upper-left X")),
               Field(info, QStringLiteral("Absolute upper-left Y")),
               Field(info, QStringLiteral("Width")), Field(info, QStringLiteral("Height")));
}

QMargins Frame(const QString& window) {
  const QString extents = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                        QStringLiteral("_NET_FRAME_EXTENTS")});
  // The property lists left, right, top, bottom while QMargins takes left, top, right, bottom,
  // hence captures 1, 3, 2, 4: "= 1, 2, 20, 4" becomes QMargins(1, 20, 2, 4).
  const auto match =
      QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
  if (!match.hasMatch()) return {};
  // left, right, top, bottom
  return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                  match.captured(4).toInt());
}

bool IsViewable(const QString& window) {
  return Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
      .contains(QStringLiteral("IsViewable"));
}

QString FocusedWindowName() {
  return Xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
}

void Click(QPoint at) {
  Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
           QStringLiteral("click"), QStringLiteral("1")});
}

void Drag(QPoint from, QPoint to, int steps) {
  // "mousemove --sync" waits for the pointer to move, which it never does where it already is.
  const auto move = [](QPoint at, const QStringList& then) {
    const QString was = Xdotool({QStringLiteral("getmouselocation")});
    // The trailing space ends the y value, so a pointer at y:200 is not taken for one at y:20.
    const bool there = was.startsWith(QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y()));
    QStringList args{QStringLiteral("mousemove")};
    if (!there) args << QStringLiteral("--sync");
    // The button action goes in the same xdotool call, after the move, so it happens at the new
    // position.
    Xdotool(args << QString::number(at.x()) << QString::number(at.y()) << then);
  };
  move(from, {QStringLiteral("mousedown"), QStringLiteral("1")});
  // Multiplying before dividing keeps rounding errors from adding up: from x 10 to 110 in 4 steps
  // this visits 35, 60 and 85, and the release below makes the last step. With steps at 1 the loop
  // does nothing.
  for (int step = 1; step < steps; ++step) move(from + (to - from) * step / steps, {});
  move(to, {QStringLiteral("mouseup"), QStringLiteral("1")});
}

void Key(const QString& keys) {
  Xdotool({QStringLiteral("key"), keys});
}

void Type(const QString& text) {
  // xdotool takes a text that begins with "-" for an option, even after "--".
  if (text.startsWith('-')) {
    Key(QStringLiteral("minus"));
    // Recursion handles repeated dashes: "--5" presses minus twice, then types "5". A lone "-"
    // ends here.
    if (text.size() > 1) Type(text.mid(1));
    return;
  }
  Xdotool({QStringLiteral("type"), text});
}

void KeyIn(const QString& window, const QString& keys) {
  // With --sync the key is sent after the window has become active, not to the one that had focus
  // before.
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
           QStringLiteral("key"), keys});
}

void CloseWindow(const QString& window) {
  KeyIn(window, QStringLiteral("alt+F4"));
}

QImage Grab(const QRect& area) {
  // Window 0 means the whole screen, so area is in screen coordinates. The conversion gives
  // callers one pixel layout whatever the screen's depth.
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QSize ScreenSize() {
  return QGuiApplication::primaryScreen()->size();
}

}  // namespace xdriver
