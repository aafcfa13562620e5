// The real program in real windows on an X server with a window manager: start it, click and
// type with xdotool as a person would, and read the screen back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "XDriver.h"

namespace {

using namespace xdriver;

const QString kPanelTitle = QStringLiteral("^Control_Panel$");
// While the faithful drawing or relations are on, the title says so after a dash.
const QString kPlaneTitle = QStringLiteral(
    "^Implicit Curve f\\(x,y\\)=0( \u2014 (faithful drawing|relations|faithful drawing, "
    "relations))?$");

// The program, started with extra environment settings; ended when the test leaves.
class TProgram {
 public:
  explicit TProgram(const QStringList& environment = {}, const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
      env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PROGRAM_PATH), arguments);
    started = process.waitForStarted(10000);
    panel = FindWindow(kPanelTitle);
    plane = FindWindow(kPlaneTitle);
    // The window manager has framed and placed both once their frames are known.
    WaitFor([this] { return !Frame(panel).isNull() && !Frame(plane).isNull(); }, 5000);
    Sleep(300);
    panel_at = ClientRect(panel);
    plane_at = ClientRect(plane);
  }
  ~TProgram() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  bool Ready() const { return started && !panel.isEmpty() && !plane.isEmpty(); }
  // A point of the panel as the layout gives it, in the panel's own pixels.
  QPoint OnPanel(int x, int y, double scale = 1) const {
    return panel_at.topLeft() + QPoint(int(x * scale), int(y * scale));
  }
  bool EndsWithCodeZero() {
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  }

  QProcess process;
  bool started = false;
  QString panel, plane;
  QRect panel_at, plane_at;
};

void TypeEquation(const TProgram& program, const QString& text) {
  Click(program.OnPanel(13 + 114, 65 + 10));
  Key(QStringLiteral("ctrl+a"));
  Type(text);
}

QImage Golden(const char* name) {
  return QImage(QStringLiteral(GOLDEN_DIR "/") + QString::fromLatin1(name));
}

// Screen pixels of the plane that differ from the golden picture, each golden pixel shown as
// a scale by scale block.
int Differences(const QImage& plane, const QImage& golden, int scale = 1) {
  if (plane.size() != golden.size() * scale) return -1;
  int differences = 0;
  for (int y = 0; y < plane.height(); ++y)
    for (int x = 0; x < plane.width(); ++x)
      differences += plane.pixel(x, y) != golden.pixel(x / scale, y / scale);
  return differences;
}

bool ShowsGolden(const TProgram& program, const QImage& golden, int scale = 1) {
  return WaitFor([&] { return Differences(Grab(program.plane_at), golden, scale) == 0; }, 20000,
                 200);
}

// How far the scan's progress mark runs along the plane's top row: red, or blue where the curve
// meets the top edge.
int Progress(const TProgram& program) {
  const QImage row = Grab(QRect(program.plane_at.topLeft(), QSize(program.plane_at.width(), 1)));
  int length = 0;
  const auto marked = [&row](int x) {
    return row.pixel(x, 0) == qRgb(255, 0, 0) || row.pixel(x, 0) == qRgb(0, 0, 255);
  };
  while (length < row.width() && marked(length)) ++length;
  return length;
}

// Whether a drawing over a white plane without axes shows on the plane's top row: the progress
// mark, or a strip that the faithful drawing has decided (painted over the mark).
bool DrawingShows(const TProgram& program) {
  const QImage row = Grab(QRect(program.plane_at.topLeft(), QSize(program.plane_at.width(), 1)));
  for (int x = 0; x < row.width(); ++x)
    if (row.pixel(x, 0) != qRgb(255, 255, 255)) return true;
  return false;
}

TEST(RealWindowTest, StartDrawsTheCurveOnScreenAndExitEndsTheProgram) {
  const QImage golden = Golden("default.png");
  ASSERT_FALSE(golden.isNull());
  TProgram program;
  ASSERT_TRUE(program.Ready());
  EXPECT_EQ(program.plane_at.size(), QSize(500, 500));

  // At start-up the plane is white.
  const QImage white = Grab(program.plane_at);
  EXPECT_EQ(white.pixel(250, 250), qRgb(255, 255, 255));
  EXPECT_EQ(white.pixel(286, 214), qRgb(255, 255, 255));

  Click(program.OnPanel(7 + 65 / 2, 7 + 26 / 2));  // "Start"
  EXPECT_TRUE(ShowsGolden(program, golden)) << "the plane differs from the renderer's picture";
  const QImage plane = Grab(program.plane_at);
  EXPECT_EQ(plane.pixel(0, 214), qRgb(255, 0, 0));    // x axis
  EXPECT_EQ(plane.pixel(286, 400), qRgb(255, 0, 0));  // y axis
  // The panel shows its captions: its buttons and labels put dark text on the light panel.
  const QImage panel = Grab(program.panel_at);
  int dark = 0;
  for (int y = 7; y < 33; ++y)
    for (int x = 7; x < 72; ++x) dark += qGray(panel.pixel(x, y)) < 96;
  EXPECT_GT(dark, 10) << "no caption on the Start button";

  Click(program.OnPanel(85 + 59 / 2, 7 + 26 / 2));  // "Exit"
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// The panel comes up last, active, with "Start" focused: the keyboard works at once.
TEST(RealWindowTest, AtStartUpThePanelHasTheFocusAndEnterPressesTheFocusedButton) {
  const QImage golden = Golden("default.png");
  TProgram program;
  ASSERT_TRUE(program.Ready());
  EXPECT_EQ(FocusedWindowName().toStdString(), "Control_Panel");
  Key(QStringLiteral("Return"));  // on "Start"
  EXPECT_TRUE(ShowsGolden(program, golden));
  Key(QStringLiteral("Tab"));       // to "Exit"
  Key(QStringLiteral("KP_Enter"));  // the keypad's Enter presses it as well
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// Over x and y from -1 to 1 the whole power costs all its 2^31 multiplications in the last
// column, where x lies within rounding of 1: the drawing looks done at once, and that column
// takes minutes.
const QStringList kSlowColumnDrawing = {"--equation", "x^2147483647-y", "--x1=-1", "--x2",   "1",
                                        "--y1=-1",    "--y2",           "1",       "--start"};
// The aim from the close to the program's end is 0.5 s; the test allows several times that on
// a busy machine, and prints what it measured.
constexpr qint64 kEndingBoundMs = 3000;

// Closing the plane while one long evaluation holds up the drawing ends the program at once,
// with status 0: a closing program shows nothing of what is left.
TEST(RealWindowTest, ClosingThePlaneDuringALongEvaluationEndsTheProgramAtOnce) {
  TProgram program({}, kSlowColumnDrawing);
  ASSERT_TRUE(program.Ready());
  ASSERT_TRUE(WaitFor([&] { return Progress(program) == program.plane_at.width(); }, 20000))
      << "the drawing did not reach its last column";
  Sleep(500);  // well into the slow column
  ASSERT_EQ(program.process.state(), QProcess::Running) << "the slow column was quick";
  QElapsedTimer closed;
  closed.start();
  CloseWindow(program.plane);
  ASSERT_TRUE(program.process.waitForFinished(60000)) << "the program did not end";
  const qint64 ended_ms = closed.elapsed();
  std::printf("slow column, close of the real plane: the program ended %lld ms after it\n",
              static_cast<long long>(ended_ms));
  EXPECT_LT(ended_ms, kEndingBoundMs);
  EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.process.exitCode(), 0);
}

// A faithful drawing ends at once when the plane is closed, however much of it is left. No
// machine draws this one in moments: a family of 64 members, each a whole faithful drawing of
// its own whose every pixel is subdivided as far as the drawing goes, each evaluation 28 terms
// long, the terms holding x and y together so that none is kept per column. F is T (1 to 64)
// everywhere, but no interval shows it: every pixel is undecided.
TEST(RealWindowTest, ClosingThePlaneEndsAFaithfulDrawingAtOnce) {
  QString equation = QStringLiteral("(x*y-y*x)*1000000+T");
  constexpr int kTerms = 27;  // 9 items each: as many as a program's 255 items hold
  for (int i = 1; i <= kTerms; ++i) equation += QStringLiteral("+sin(x+y+%1)*0").arg(i);
  TProgram program({}, {QStringLiteral("--faithful"), QStringLiteral("--no-axes"),
                        QStringLiteral("--family"), QStringLiteral("T=1:64:64"),
                        QStringLiteral("--equation"), equation, QStringLiteral("--start")});
  ASSERT_TRUE(program.Ready());
  ASSERT_TRUE(WaitFor([&] { return DrawingShows(program); }, 20000, 50))
      << "the faithful drawing shows nothing on the plane";
  QElapsedTimer closing;
  closing.start();
  CloseWindow(program.plane);
  ASSERT_TRUE(program.process.waitForFinished(30000));
  const double seconds = closing.elapsed() / 1000.0;
  // The target is 0.5 s; the bound is generous for a shared, busy machine.
  constexpr double kBoundSeconds = 2.0;
  std::printf("close to exit during a faithful drawing: %.2f s (target 0.5 s)\n", seconds);
  EXPECT_LT(seconds, kBoundSeconds);
  EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.process.exitCode(), 0);
}

// Ctrl+S pressed in the panel and the dialog cancelled: the panel is the active window again,
// so the keys typed next go where they were meant to.
TEST(RealWindowTest, AfterTheSaveDialogTheActiveWindowIsTheOneThatHadIt) {
  TProgram program;
  ASSERT_TRUE(program.Ready());
  Click(program.OnPanel(13 + 114, 65 + 10));  // the equation box
  ASSERT_TRUE(WaitFor([] { return FocusedWindowName() == QStringLiteral("Control_Panel"); }, 5000));
  Key(QStringLiteral("ctrl+s"));
  const QString dialog = FindWindow(QStringLiteral("^Save Picture$"));
  ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+S opened no dialog";
  Sleep(300);
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("^Save Picture$")); }, 5000));
  EXPECT_TRUE(WaitFor([] { return FocusedWindowName() == QStringLiteral("Control_Panel"); }, 3000))
      << "active: " << FocusedWindowName().toStdString();
  Click(program.OnPanel(85 + 59 / 2, 7 + 26 / 2));  // "Exit"
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// The windows have a fixed size: each asks every window manager (through the Motif hints that
// they all read) for a frame without a maximise button or function, and openbox offers none.
TEST(RealWindowTest, TheFixedSizeWindowsOfferNoMaximise) {
  constexpr unsigned kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr unsigned kMaximiseFunction = 1u << 4, kMaximiseButton = 1u << 6;
  TProgram program({}, {QStringLiteral("--parameters")});
  ASSERT_TRUE(program.Ready());
  const QString parameters = FindWindow(QStringLiteral("^Parameters$"));
  ASSERT_FALSE(parameters.isEmpty());
  for (const QString& window : {program.panel, program.plane, parameters}) {
    const QString hints = xdriver::Run(QStringLiteral("xprop"), {"-id", window, "_MOTIF_WM_HINTS"});
    const auto match =
        QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(hints);
    ASSERT_TRUE(match.hasMatch()) << "no Motif hints: " << hints.toStdString();
    const unsigned given = match.captured(1).toUInt(nullptr, 16);
    EXPECT_EQ(given & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
    EXPECT_EQ(match.captured(2).toUInt(nullptr, 16) & kMaximiseFunction, 0u);
    EXPECT_EQ(match.captured(3).toUInt(nullptr, 16) & kMaximiseButton, 0u);
    const QString actions =
        xdriver::Run(QStringLiteral("xprop"), {"-id", window, "_NET_WM_ALLOWED_ACTIONS"});
    EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
  }
}

TEST(RealWindowTest, TheErrorBoxIsCentredOnTheScreenWithItsFrame) {
  TProgram program;
  ASSERT_TRUE(program.Ready());
  TypeEquation(program, QStringLiteral("(x"));
  Click(program.OnPanel(7 + 65 / 2, 7 + 26 / 2));  // "Start"
  const QString box = FindWindow(QStringLiteral("^Error$"));
  ASSERT_FALSE(box.isEmpty());
  WaitFor([&] { return !Frame(box).isNull(); }, 5000);
  Sleep(300);
  const QRect outer = ClientRect(box).marginsAdded(Frame(box));
  const QPoint screen_centre(ScreenSize().width() / 2, ScreenSize().height() / 2);
  EXPECT_LE((outer.center() - screen_centre).manhattanLength(), 2)
      << "box at " << outer.x() << "," << outer.y() << " size " << outer.width() << "x"
      << outer.height();
  Key(QStringLiteral("Return"));  // OK
  EXPECT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("^Error$")); }, 5000));
  Click(program.OnPanel(85 + 59 / 2, 7 + 26 / 2));  // "Exit"
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// On a screen scaled by Qt the whole windows grow, and the plane's pixels are enlarged without
// smoothing: at 200 % every pixel is a 2 by 2 block of its own colour; at 150 % no colour
// appears that the picture does not have.
TEST(RealWindowTest, OnScaledScreensThePlanesPixelsStaySharp) {
  const QImage golden = Golden("default.png");
  QSet<QRgb> golden_colours;
  for (int y = 0; y < golden.height(); ++y)
    for (int x = 0; x < golden.width(); ++x) golden_colours.insert(golden.pixel(x, y));

  struct TCase {
    const char* factor;
    double scale;
  };
  for (const TCase& c : {TCase{"2", 2.0}, TCase{"1.5", 1.5}}) {
    SCOPED_TRACE(c.factor);
    TProgram program({QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(c.factor)});
    ASSERT_TRUE(program.Ready());
    const int side = int(500 * c.scale);
    EXPECT_EQ(program.plane_at.size(), QSize(side, side));
    Click(program.OnPanel(7 + 65 / 2, 7 + 26 / 2, c.scale));  // "Start"
    if (c.scale == 2.0) {
      EXPECT_TRUE(ShowsGolden(program, golden, 2));
    } else {
      // The axes' far end is drawn once the drawing is done.
      ASSERT_TRUE(WaitFor([&] { return Progress(program) == side; }, 20000, 200));
      Sleep(500);
      const QImage plane = Grab(program.plane_at);
      int foreign = 0;
      for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x)
          foreign += !golden_colours.contains(plane.pixel(x, y));
      EXPECT_EQ(foreign, 0) << "blended colours on the plane";
    }
    Click(program.OnPanel(85 + 59 / 2, 7 + 26 / 2, c.scale));  // "Exit"
    EXPECT_TRUE(program.EndsWithCodeZero());
  }
}

// The renderer's picture for the given options.
// The CPU time the process has used so far, all its threads together, in seconds.
double CpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  // The command's name may hold spaces: the fields are counted from the ')' that ends it.
  const QString text = QString::fromLatin1(stat.readAll());
  const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ', Qt::SkipEmptyParts);
  constexpr int kUserTime = 11, kSystemTime = 12;  // utime and stime, after pid and name
  if (fields.size() <= kSystemTime) return -1;
  const double ticks = fields[kUserTime].toDouble() + fields[kSystemTime].toDouble();
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The share of one core the program uses over kIdleSpan while nobody touches it; printed.
constexpr int kIdleSpanMs = 5000;
constexpr double kIdleShareLimit = 0.01;
double IdleShare(const TProgram& program, const char* state) {
  const double before = CpuSeconds(program.process.processId());
  Sleep(kIdleSpanMs);
  const double after = CpuSeconds(program.process.processId());
  const double share = (after - before) / (kIdleSpanMs / 1000.0);
  std::printf("idle %s: %.3f s of CPU in %.1f s, %.2f %% of a core\n", state, after - before,
              kIdleSpanMs / 1000.0, share * 100);
  return before < 0 || after < 0 ? 1.0 : share;
}

// A program that waits for the user uses next to no CPU: after a drawing, with an error box
// open (the scan's workers have ended before it is shown), and with the panel closed.
TEST(RealWindowTest, AnIdleProgramUsesNextToNoProcessorTime) {
  TProgram program({}, {QStringLiteral("--start")});
  ASSERT_TRUE(program.Ready());
  ASSERT_TRUE(ShowsGolden(program, Golden("default.png")));
  EXPECT_LT(IdleShare(program, "after a drawing"), kIdleShareLimit);

  TypeEquation(program, QStringLiteral("x*y+1/(x-1)"));
  for (const auto& [left, text] : {std::pair{26, "0"}, {78, "2"}}) {  // x from 0 to 2
    Click(program.OnPanel(left + 20, 117 + 10));
    Key(QStringLiteral("ctrl+a"));
    Type(QString::fromLatin1(text));
  }
  Click(program.OnPanel(7 + 65 / 2, 7 + 26 / 2));  // "Start"
  ASSERT_FALSE(FindWindow(QStringLiteral("^Error$")).isEmpty());
  EXPECT_LT(IdleShare(program, "with an error box open"), kIdleShareLimit);
  Key(QStringLiteral("Return"));  // OK
  ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("^Error$")); }, 5000));

  CloseWindow(program.panel);
  ASSERT_TRUE(WaitFor([&] { return !IsViewable(program.panel); }, 5000));
  EXPECT_LT(IdleShare(program, "with the panel closed"), kIdleShareLimit);
  CloseWindow(program.plane);
  EXPECT_TRUE(program.EndsWithCodeZero());
}

QImage RendererPicture(const QStringList& options) {
  const QString path = QDir::temp().filePath(
      QStringLiteral("real-window-zoom-%1.png").arg(QCoreApplication::applicationPid()));
  QProcess renderer;
  renderer.start(QStringLiteral(RENDERER_PATH), options + QStringList{"--output", path});
  renderer.waitForFinished(60000);
  const QImage picture(path);
  QFile::remove(path);
  return picture;
}

// Keys held on a slider of the Parameters window move it faster than the equation draws: each
// move asks for a Start, a drawing under way restarts or, through a long run of moves, waits.
// However the moves fall, none is lost: once they stop the plane shows the renderer's picture
// at the slider's last value (one step of 0.01 per key from 0).
TEST(RealWindowTest, KeysHeldOnASliderEndOnThePictureOfItsLastValue) {
  const QString equation = QStringLiteral("sin(x*y)-cos(x+y)^2+ln(abs(x)+1)-T/10");
  constexpr int kKeys = 120;
  const QImage last = RendererPicture({"--equation", equation, "--set", "T=1.2"});
  ASSERT_FALSE(last.isNull());
  TProgram program({}, {QStringLiteral("--equation"), equation, QStringLiteral("--parameters")});
  ASSERT_TRUE(program.Ready());
  const QString parameters = FindWindow(QStringLiteral("^Parameters$"));
  ASSERT_FALSE(parameters.isEmpty());
  Xdotool({"windowactivate", "--sync", parameters});
  // The window opens with its first row's value box focused, the equation's letter T first;
  // two Tabs lead past the slider's low end to the slider.
  Key(QStringLiteral("Tab"));
  Key(QStringLiteral("Tab"));
  QStringList keys{"key", "--delay", "2"};
  for (int k = 0; k < kKeys; ++k) keys << QStringLiteral("Right");
  Xdotool(keys);
  EXPECT_TRUE(ShowsGolden(program, last)) << "the plane does not show T = 1.2";
}

// A rectangle dragged on the plane with the mouse zooms into it: the plane then shows what the
// renderer draws for the rectangle's ranges (-1.3 to 0.1 and -0.95 to 0.45 for these pixels).
TEST(RealWindowTest, DraggingARectangleZoomsIntoIt) {
  const QImage zoomed = RendererPicture({"--x1=-1.3", "--x2=0.1", "--y1=-0.95", "--y2=0.45"});
  ASSERT_FALSE(zoomed.isNull());
  TProgram program({}, {QStringLiteral("--start")});
  ASSERT_TRUE(program.Ready());
  ASSERT_TRUE(ShowsGolden(program, Golden("default.png"))) << "--start drew something else";

  Drag(program.plane_at.topLeft() + QPoint(100, 150), program.plane_at.topLeft() + QPoint(300, 350),
       10);
  // The pointer leaves the plane, and with it the coordinate tip.
  const QPoint away = program.OnPanel(200, 180);
  Xdotool({"mousemove", QString::number(away.x()), QString::number(away.y())});
  EXPECT_TRUE(ShowsGolden(program, zoomed)) << "the zoomed plane differs from the renderer's";
}

// ---- relations ----

QString WindowName(const QString& window) {
  return Xdotool({QStringLiteral("getwindowname"), window});
}

// Dark pixels of the panel's "= 0" after the equation box, on the screen.
int EqualsLabelInk(const TProgram& program) {
  const QImage label = Grab(QRect(program.OnPanel(247, 65), QSize(21, 20)));
  int dark = 0;
  for (int y = 0; y < label.height(); ++y)
    for (int x = 0; x < label.width(); ++x) dark += qGray(label.pixel(x, y)) < 96;
  return dark;
}

// The text the clipboard holds, once it holds one.
QString ClipboardText() {
  QString text;
  WaitFor(
      [&] {
        QCoreApplication::processEvents();
        text = QGuiApplication::clipboard()->text();
        return !text.isEmpty();
      },
      3000);
  QGuiApplication::clipboard()->clear();
  return text;
}

// Whether a window of the program's other than its two is on screen: a tip is a window of its
// own, of the program's class, with no title to find it by.
bool TipShown(const TProgram& program) {
  const QStringList shown =
      Xdotool({"search", "--onlyvisible", "--class", "implicit-curve"}).split('\n');
  return std::ranges::any_of(shown, [&](const QString& window) {
    return !window.isEmpty() && window != program.panel && window != program.plane;
  });
}

// Ctrl+R from either window switches Relations: the panel's "= 0" goes and comes back, the
// plane's title names the mode, and the plane shows the renderer's picture of the relation.
// With Relations off a relation sign in the box brings a tip when the pointer rests on it; once
// the error box of a relation that cannot be read closes, the characters it names are
// selected in the box, which has the focus: Ctrl+C copies them.
TEST(RealWindowTest, RelationsSwitchFromEitherWindowAndPointAtWhatCannotBeRead) {
  const QString relation = QStringLiteral("y<sin(3x)+x/2 or x^2+y^2=1");
  const QImage expected = RendererPicture({"--relation", relation});
  ASSERT_FALSE(expected.isNull());
  TProgram program;
  ASSERT_TRUE(program.Ready());
  const QString title = WindowName(program.plane);
  EXPECT_GT(EqualsLabelInk(program), 10) << "no \"= 0\" after the box";

  TypeEquation(program, relation);
  const QPoint box = program.OnPanel(13 + 114, 65 + 10);
  Xdotool({"mousemove", QString::number(box.x()), QString::number(box.y() + 2)});
  EXPECT_TRUE(WaitFor([&] { return TipShown(program); }, 5000)) << "no tip over the box";
  // The tip reaches over the plane: it goes with the pointer.
  Xdotool({"mousemove", "0", "0"});
  ASSERT_TRUE(WaitFor([&] { return !TipShown(program); }, 5000));

  KeyIn(program.panel, QStringLiteral("ctrl+r"));
  EXPECT_TRUE(
      WaitFor([&] { return WindowName(program.plane) == title + " \u2014 relations"; }, 5000))
      << WindowName(program.plane).toStdString();
  EXPECT_TRUE(ShowsGolden(program, expected)) << "the plane differs from the renderer's relation";
  EXPECT_TRUE(WaitFor([&] { return EqualsLabelInk(program) == 0; }, 5000));
  // The box holds a relation that is read as typed: no tip.
  Xdotool({"mousemove", QString::number(box.x()), QString::number(box.y() + 2)});
  // As long as a tip took to come above, and more.
  EXPECT_FALSE(WaitFor([&] { return TipShown(program); }, 2000))
      << "a tip over a relation read as typed";
  Xdotool({"mousemove", "0", "0"});

  TypeEquation(program, QStringLiteral("y=sinx+1"));
  Click(program.OnPanel(7 + 65 / 2, 7 + 26 / 2));  // "Start"
  ASSERT_FALSE(FindWindow(QStringLiteral("^Error$")).isEmpty());
  Sleep(300);
  Key(QStringLiteral("Return"));  // OK
  ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("^Error$")); }, 5000));
  EXPECT_TRUE(WaitFor([] { return FocusedWindowName() == QStringLiteral("Control_Panel"); }, 5000));
  QGuiApplication::clipboard()->clear();
  Key(QStringLiteral("ctrl+c"));
  EXPECT_EQ(ClipboardText().toStdString(), "sinx");

  TypeEquation(program, QStringLiteral("x*y-1"));
  KeyIn(program.plane, QStringLiteral("ctrl+r"));
  EXPECT_TRUE(WaitFor([&] { return WindowName(program.plane) == title; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return EqualsLabelInk(program) > 10; }, 5000));
  EXPECT_TRUE(ShowsGolden(program, RendererPicture({"--equation", "x*y-1"})));
  CloseWindow(program.plane);
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// ---- the Parameters window ----

const QString kParametersTitle = QStringLiteral("^Parameters$");
// An equation of T alone, whose slider runs from -5 to 5 when the window opens: the circle of
// radius sqrt(T), none for a negative T.
const QString kParameterEquation = QStringLiteral("x^2+y^2-T");
// The slider is found on screen from the looks of Qt's Fusion style, asked for here.
const QStringList kFusionStyle = {QStringLiteral("QT_STYLE_OVERRIDE=Fusion")};

// The window with its frame, as it covers the screen.
QRect OuterRect(const QString& window) {
  return ClientRect(window).marginsAdded(Frame(window));
}

// The Parameters window once it is on screen and framed; empty if none came.
QString ParametersWindow(int wait_ms = 5000) {
  const QString window = FindWindow(kParametersTitle, wait_ms);
  if (!window.isEmpty()) WaitFor([&] { return !Frame(window).isNull(); }, 5000);
  Sleep(300);  // placed by the window manager
  return window;
}

// The first row of the Parameters window (the equation's own letter) as the screen shows it, in
// screen coordinates. In Fusion a slider's groove is filled with the highlight colour from its
// left end to the handle, and a box's inside is white.
struct TSliderRow {
  int y = 0;  // the groove's middle
  int groove_left = 0, groove_right = 0;
  int handle = 0;  // where the filled part ends and the handle begins
  QPoint value_box, play;
  bool Found() const { return groove_right - groove_left > 40 && !value_box.isNull(); }
};

TSliderRow FindSliderRow(const QRect& window) {
  const QImage image = Grab(window);
  const auto highlighted = [&](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qBlue(p) > qRed(p) + 80;
  };
  // The longest highlighted run of a line: [first, end).
  const auto run = [&](int y) {
    std::pair<int, int> longest{0, 0};
    for (int x = 0; x < image.width();) {
      int end = x;
      while (end < image.width() && highlighted(end, y)) ++end;
      if (end - x > longest.second - longest.first) longest = {x, end};
      x = end + 1;
    }
    return longest;
  };
  const auto alike = [](std::pair<int, int> a, std::pair<int, int> b) {
    return std::abs(a.first - b.first) <= 2 && std::abs(a.second - b.second) <= 2;
  };
  constexpr int kLeast = 10;  // a fill is this long at least; a focus frame is one line high
  TSliderRow row;
  for (int y = 0; y + 2 < image.height(); ++y) {
    const auto fill = run(y);
    if (fill.second - fill.first < kLeast || !alike(fill, run(y + 1)) || !alike(fill, run(y + 2)))
      continue;
    int last = y + 2;
    while (last + 1 < image.height() && alike(fill, run(last + 1))) ++last;
    const int middle = (y + last) / 2;
    const QRgb background = image.pixel(1, middle);
    int right = fill.second + 20;  // past the handle
    while (right + 1 < image.width() && image.pixel(right + 1, middle) != background) ++right;
    // The value box: the longest white run left of the slider (the box's text breaks it).
    std::pair<int, int> box{0, 0};
    for (int x = 0; x < fill.first;) {
      int end = x;
      while (end < fill.first && image.pixel(end, middle) == qRgb(255, 255, 255)) ++end;
      if (end - x > box.second - box.first) box = {x, end};
      x = end + 1;
    }
    int play = image.width() - 1;
    while (play > right && image.pixel(play, middle) == background) --play;
    const QPoint at = window.topLeft();
    row.y = at.y() + middle;
    row.groove_left = at.x() + fill.first;
    row.handle = at.x() + fill.second;
    row.groove_right = at.x() + right;
    if (box.second - box.first >= kLeast)
      row.value_box = at + QPoint((box.first + box.second) / 2, middle);
    row.play = at + QPoint(play - 10, middle);
    break;
  }
  return row;
}

// The value box's text, as the user copies it: all of it selected and Ctrl+C.
QString ValueBoxText(const TSliderRow& row) {
  Click(row.value_box);
  Key(QStringLiteral("ctrl+a"));
  Key(QStringLiteral("ctrl+c"));
  QString text;
  WaitFor(
      [&] {
        QCoreApplication::processEvents();
        text = QGuiApplication::clipboard()->text();
        return !text.isEmpty();
      },
      3000);
  QGuiApplication::clipboard()->clear();
  return text;
}

// The renderer's picture of the equation with T at the text given.
QImage PictureWithT(const QString& text) {
  return RendererPicture({"--equation", kParameterEquation, "--set", "T=" + text});
}

// The Parameters window opens from --parameters, and from Ctrl+P in either window, below the
// panel and covering neither window.
TEST(RealWindowTest, TheParametersWindowOpensFromEitherWindowClearOfBoth) {
  TProgram program(
      {}, {QStringLiteral("--equation"), kParameterEquation, QStringLiteral("--parameters")});
  ASSERT_TRUE(program.Ready());
  const auto opens_clear = [&](const char* how) {
    SCOPED_TRACE(how);
    const QString window = ParametersWindow();
    ASSERT_FALSE(window.isEmpty()) << "no Parameters window";
    const QRect own = OuterRect(window);
    for (const QString& other : {program.panel, program.plane}) {
      const QRect theirs = OuterRect(other);
      EXPECT_FALSE(own.intersects(theirs))
          << "at " << own.x() << "," << own.y() << " " << own.width() << "x" << own.height()
          << " over " << theirs.x() << "," << theirs.y() << " " << theirs.width() << "x"
          << theirs.height();
    }
    CloseWindow(window);
    EXPECT_TRUE(WaitFor([] { return !WindowShown(kParametersTitle); }, 5000)) << "not closed";
  };
  opens_clear("--parameters");
  KeyIn(program.panel, QStringLiteral("ctrl+p"));
  opens_clear("Ctrl+P in the panel");
  KeyIn(program.plane, QStringLiteral("ctrl+p"));
  opens_clear("Ctrl+P in the plane");
  CloseWindow(program.plane);
  EXPECT_TRUE(program.EndsWithCodeZero());
}

// A slider dragged with the pointer draws with the value its box then shows, exactly as the
// renderer draws with --set at that value; play sweeps the value until it is pressed again, and
// the value then stays.
TEST(RealWindowTest, ASliderDraggedWithThePointerDrawsWithTheValueItShows) {
  TProgram program(kFusionStyle, {QStringLiteral("--equation"), kParameterEquation,
                                  QStringLiteral("--parameters"), QStringLiteral("--start")});
  ASSERT_TRUE(program.Ready());
  const QString window = ParametersWindow();
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(ShowsGolden(program, PictureWithT(QStringLiteral("0"))));
  const QRect area = ClientRect(window);
  const TSliderRow row = FindSliderRow(area);
  ASSERT_TRUE(row.Found()) << "no slider row on the Parameters window";
  ASSERT_EQ(ValueBoxText(row).toStdString(), "0");

  // Pressed on the handle (in the groove's middle, at 0) and moved a fifth of the groove right.
  const QPoint grip(row.handle + 5, row.y);
  const int width = row.groove_right - row.groove_left;
  Drag(grip, grip + QPoint(width / 5, 0), 8);
  const QString dragged = ValueBoxText(row);
  std::printf("a fifth of the groove dragged: T = %s\n", qPrintable(dragged));
  bool number = false;
  const double value = dragged.toDouble(&number);
  ASSERT_TRUE(number) << "the value box shows " << dragged.toStdString();
  // A fifth of the groove is a fifth of the range or a little more (the handle's own width is
  // no part of the slider's travel).
  EXPECT_GT(value, 1.5);
  EXPECT_LT(value, 4.0);
  const QImage expected = PictureWithT(dragged);
  ASSERT_FALSE(expected.isNull());
  EXPECT_TRUE(ShowsGolden(program, expected))
      << "the plane differs from the renderer's with T=" << dragged.toStdString();

  // Play: the handle and the plane move on while it plays.
  Click(row.play);
  const auto handle = [&] { return FindSliderRow(area).handle; };
  const int handle_before = handle();
  EXPECT_TRUE(WaitFor([&] { return handle() != handle_before; }, 3000)) << "the handle stood";
  EXPECT_TRUE(WaitFor([&] { return Differences(Grab(program.plane_at), expected) > 0; }, 3000))
      << "the plane stood";
  // Pressed again it stops: the value, the handle and the picture stay, over many of the
  // sweep's steps (one each 40 ms).
  Click(row.play);
  constexpr int kSettleMs = 500, kStillMs = 1000;
  Sleep(kSettleMs);
  const int handle_stopped = handle();
  const QString stopped = ValueBoxText(row);
  std::printf("play pressed twice: T = %s\n", qPrintable(stopped));
  Sleep(kStillMs);
  EXPECT_EQ(handle(), handle_stopped);
  EXPECT_EQ(ValueBoxText(row).toStdString(), stopped.toStdString());
  EXPECT_TRUE(ShowsGolden(program, PictureWithT(stopped)))
      << "the plane differs from the renderer's with T=" << stopped.toStdString();
  CloseWindow(program.plane);
  EXPECT_TRUE(program.EndsWithCodeZero());
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
