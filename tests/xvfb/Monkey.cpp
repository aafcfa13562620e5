// A monkey for the real windows: random clicks on every control, random typing (any character
// a keyboard can produce, long texts, pasted text), Tab and Enter and the shortcuts, drags, the
// wheel and the menu on the plane, Start during drawings, and closing the windows, for a given
// time. After every step it checks that the program still
// answers: once no drawing runs, Start on known inputs draws the known picture within
// seconds. Exit and closing the plane end the program with code 0, and it is started again.
//
// usage: monkey SECONDS LOG_DIR   (on an X display with a window manager; MONKEY_SEED=N)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "XDriver.h"

namespace {

using namespace xdriver;
using Clock = std::chrono::steady_clock;

const QString kPanelTitle = QStringLiteral("^Control_Panel$");
const QString kPlaneTitle =
    QStringLiteral("^Implicit Curve f\\(x,y\\)=0( \u2014 faithful drawing)?( \\(.*\\))?$");
const QString kErrorTitle = QStringLiteral("^Error$");
// The file dialogs of the plane's Save Picture and the Parameters window's Save Sweep.
const QString kSaveDialogTitle = QStringLiteral("^Save (Picture|Sweep)$");

// Where the panel's controls lie, in its own pixels.
struct TControlArea {
  const char* name;
  QRect area;
};
const TControlArea kControls[] = {
    {"Start", {7, 7, 65, 26}},         {"Exit", {85, 7, 59, 26}},
    {"EditX1", {26, 117, 40, 21}},     {"EditX2", {78, 117, 40, 21}},
    {"EditY1", {150, 116, 39, 21}},    {"EditY2", {202, 116, 39, 21}},
    {"CheckBox1", {13, 150, 148, 20}}, {"EditRov", {13, 65, 228, 21}},
    {"Scale", {13, 91, 39, 20}},       {"Credit", {183, 7, 87, 15}},
};
constexpr int kStart = 0, kExit = 1, kFirstEdit = 2, kCheckBox = 6, kEquation = 7;

// Equations that draw for a while, so that clicks land during a drawing.
const char* const kBusyEquations[] = {"(1+x/1000000000)^100000-y",
                                      "sin(x*y*40)-cos(x+y)",
                                      "(1+x/1000000000)^300000-y",
                                      "x^2+y^2-1",
                                      "ln(x)-y",
                                      "1/x-y"};

// Characters a keyboard can give: ASCII, Czech and other Latin letters, symbols, and a few
// from further away.
const QString kCharacters = QStringLiteral(
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    "\u011b\u0161\u010d\u0159\u017e\u00fd\u00e1\u00ed\u00e9\u016f\u00fa\u0148\u010f\u0165"
    "\u011a\u0160\u010c\u0158\u017d\u00c1\u00c9\u00a7\u00b0\u00b4\u00a8\u00df\u20ac\u00d7\u00f7"
    "\u03c0\u221a\u2212\u00b2\u00b3\u00bd\u4e2d\u0416");

const char* const kKeys[] = {"Tab",       "shift+Tab", "Return",       "KP_Enter",    "space",
                             "BackSpace", "Delete",    "Home",         "End",         "Left",
                             "Right",     "Escape",    "ctrl+a",       "ctrl+c",      "ctrl+v",
                             "ctrl+x",    "ctrl+z",    "ctrl+shift+z", "Menu",        "Down",
                             "Up",        "Insert",    "F1",           "ctrl+Return", "ctrl+minus",
                             "alt+Left",  "ctrl+s",    "shift+Insert", "ctrl+p"};

// The plane's menu: Save Picture, Copy Picture, Zoom Out, Previous View, Parameters, Draw
// Family, Keep Curve, Clear Kept Curves, Faithful Drawing, Relations, Show Control Panel. Keys
// skip a disabled item (Previous View before a zoom, Clear Kept Curves while none is kept), so
// each pick counts from the end that reaches it the same way either way: Down presses from the
// top (the first selects the first item), Up presses (negative) from the bottom. Draw Family,
// Keep Curve, Faithful Drawing and Relations are left out, and the Parameters window is opened
// with Ctrl+P: the monkey's check of the program's health expects the default picture of the
// sign-change scan, alone on the plane.
constexpr std::array kPlaneMenuPresses = {1, 2, 3, -1};

// Puts the characters the keyboard map lacks on its spare keys, two to a key (the second with
// Shift), once. xdotool types a character the map lacks by binding it to a spare key for that
// one key and binding the key back: two keyboard-map changes per character, which every client
// of the display re-reads. The program takes under a millisecond for each, but openbox takes
// tens, and it is openbox that handles Alt+F4: a long text of such characters kept a close
// waiting for seconds (docs/robustness.md). Real keyboards do not change their map for every
// key, so the monkey types through a map set once.
void MapCharacters(const QString& characters) {
  QStringList spare;
  for (const QString& line : Run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")}).split('\n')) {
    const QStringList words = line.simplified().split(' ');
    if (words.size() == 3 && words[0] == QLatin1String("keycode") && words[2] == QLatin1String("="))
      spare << words[1];
  }
  QStringList keysyms;
  for (const QChar c : characters)
    if (c.unicode() > 0x7e)
      keysyms << QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
  QStringList args;
  for (int key = 0; key < spare.size() && 2 * key < keysyms.size(); ++key)
    args << QStringLiteral("-e")
         << QStringLiteral("keycode %1 = %2 %3")
                .arg(spare[key], keysyms[2 * key], keysyms.value(2 * key + 1, keysyms[2 * key]));
  if (!args.isEmpty()) Run(QStringLiteral("xmodmap"), args);
}

class TMonkey {
 public:
  TMonkey(int seconds, const QString& log_dir, unsigned seed)
      : end_(Clock::now() + std::chrono::seconds(seconds)), log_dir_(log_dir), random_(seed) {
    log_file_.setFileName(log_dir + QStringLiteral("/monkey.log"));
    log_file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    log_.setDevice(&log_file_);
    Note(QStringLiteral("seed %1").arg(seed));
  }

  bool LoadPictures() {
    for (const bool axes : {true, false}) {
      const QString file =
          log_dir_ + (axes ? QStringLiteral("/axes.png") : QStringLiteral("/plain.png"));
      QStringList args{QStringLiteral("--output"), file};
      if (!axes) args << QStringLiteral("--no-axes");
      if (QProcess::execute(QStringLiteral(RENDERER_PATH), args) != 0) return false;
      expected_.push_back(QImage(file).convertToFormat(QImage::Format_RGB32));
    }
    return true;
  }

  int Run() {
    while (Clock::now() < end_) {
      if (!StartProgram()) return Finding(QStringLiteral("the program did not come up")), 1;
      while (Clock::now() < end_ && Running()) {
        ++steps_;
        const int actions = Pick(1, 12);
        for (int i = 0; i < actions && Running(); ++i) Act();
        if (Running() && !Answers()) {
          Finding(QStringLiteral("the program stopped answering"));
          SaveStacks();
          StopProgram();
        }
      }
      if (!killed_) EndedWell();
    }
    StopProgram();
    std::printf(
        "monkey: %lld steps, %lld actions, %d runs (%d ended by Exit, %d by closing the plane), "
        "%d checks, %d findings; log in %s\n",
        steps_, actions_, runs_, exits_, closes_, checks_, findings_,
        qPrintable(log_file_.fileName()));
    return findings_ == 0 ? 0 : 1;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  void Note(const QString& text) {
    log_ << text << '\n';
    log_.flush();
  }

  void Finding(const QString& what) {
    ++findings_;
    const QString shot = log_dir_ + QStringLiteral("/finding-%1.png").arg(findings_);
    Grab(QRect(QPoint(0, 0), ScreenSize())).save(shot);
    Note(QStringLiteral("FINDING: ") + what + QStringLiteral(" (screen: ") + shot + ')');
    std::printf("monkey: FINDING after step %lld: %s\n", steps_, qPrintable(what));
    std::fflush(stdout);
  }

  // Whether the program still runs; QProcess learns of its end only when asked.
  bool Running() {
    if (program_->state() == QProcess::Running) program_->waitForFinished(0);
    return program_->state() == QProcess::Running;
  }

  bool StartProgram() {
    StopProgram();
    program_ = std::make_unique<QProcess>();
    program_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Random typing into the save dialog writes pictures under random names into the
    // program's folder: that is the log's, never the checkout the monkey was started from.
    program_->setWorkingDirectory(log_dir_);
    program_->start(QStringLiteral(PROGRAM_PATH), QStringList());
    if (!program_->waitForStarted(10000)) return false;
    ++runs_;
    Note(QStringLiteral("run %1").arg(runs_));
    panel_ = FindWindow(kPanelTitle, 30000);
    plane_ = FindWindow(kPlaneTitle, 30000);
    if (panel_.isEmpty() || plane_.isEmpty()) {
      Note(QStringLiteral("windows found: panel '%1', plane '%2'").arg(panel_, plane_));
      return false;
    }
    WaitFor([this] { return !Frame(panel_).isNull(); }, 5000);
    Sleep(200);
    panel_at_ = ClientRect(panel_).topLeft();
    plane_at_ = ClientRect(plane_);
    return true;
  }

  // Where every thread of a program that stopped answering stands, beside the finding.
  void SaveStacks() {
    const QString file = log_dir_ + QStringLiteral("/finding-%1-stacks.txt").arg(findings_);
    QProcess gdb;
    gdb.setStandardOutputFile(file);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(program_->processId()),
                                      QStringLiteral("-batch"), QStringLiteral("-ex"),
                                      QStringLiteral("thread apply all bt")});
    gdb.waitForFinished(60000);
    Note(QStringLiteral("stacks: ") + file);
  }

  void StopProgram() {
    killed_ = false;
    if (program_ && program_->state() != QProcess::NotRunning) {
      killed_ = true;
      program_->kill();
      program_->waitForFinished(5000);
    }
  }

  // The program ended, or is ending: by Exit or by closing the plane, always with code 0.
  void EndedWell() {
    if (!program_ || Clock::now() >= end_) return;
    if (program_->state() != QProcess::NotRunning && !program_->waitForFinished(120000)) {
      Finding(QStringLiteral("the program did not end"));
      return;
    }
    if (program_->exitStatus() != QProcess::NormalExit || program_->exitCode() != 0)
      Finding(QStringLiteral("the program ended with status %1, code %2")
                  .arg(int(program_->exitStatus()))
                  .arg(program_->exitCode()));
  }

  QPoint InControl(int index) {
    const QRect area = kControls[index].area;
    return panel_at_ +
           QPoint(area.x() + Pick(1, area.width() - 2), area.y() + Pick(1, area.height() - 2));
  }

  QString RandomText(int length) {
    QString text;
    for (int i = 0; i < length; ++i) text += kCharacters[Pick(0, int(kCharacters.size()) - 1)];
    return text;
  }

  void Act() {
    ++actions_;
    const int what = Pick(1, 100);
    if (what <= 30) {
      const int control = Pick(0, int(std::size(kControls)) - 1);
      if (control == kExit && !Chance(10)) return;  // Exit now and then, not every few steps
      Note(QStringLiteral("click %1").arg(kControls[control].name));
      Click(InControl(control));
      if (control == kExit) ++exits_;
    } else if (what <= 34) {
      Note(QStringLiteral("right click EditRov"));
      const QPoint at = InControl(kEquation);
      Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
               QStringLiteral("click"), QStringLiteral("3")});
    } else if (what <= 35) {
      Note(QStringLiteral("click plane"));
      Click(plane_at_.topLeft() + QPoint(Pick(0, 499), Pick(0, 499)));
    } else if (what <= 36) {
      // A drag zooms, from anywhere on the plane to anywhere, the plane's edges included.
      const QPoint from = plane_at_.topLeft() + QPoint(Pick(0, 499), Pick(0, 499));
      const QPoint to = plane_at_.topLeft() + QPoint(Pick(-40, 539), Pick(-40, 539));
      Note(QStringLiteral("drag on the plane"));
      Xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
               QStringLiteral("mousedown"), QStringLiteral("1")});
      Xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
      Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    } else if (what <= 37) {
      // One of the plane's menu commands; Escape then leaves a file dialog or a box it opened.
      const QPoint at = plane_at_.topLeft() + QPoint(Pick(0, 499), Pick(0, 499));
      const int presses = kPlaneMenuPresses[Pick(0, int(kPlaneMenuPresses.size()) - 1)];
      Note(QStringLiteral("plane menu, %1 %2")
               .arg(presses > 0 ? "Down" : "Up")
               .arg(std::abs(presses)));
      Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
               QStringLiteral("click"), QStringLiteral("3")});
      Sleep(200);
      for (int i = 0; i < std::abs(presses); ++i)
        Key(presses > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
      Key(QStringLiteral("Return"));
      Sleep(500);
      Key(QStringLiteral("Escape"));
    } else if (what <= 39) {
      // The wheel over the plane: a few notches in or out about the pointer, now and then
      // half a notch (a finer wheel or a touchpad adds those up).
      const QPoint at = plane_at_.topLeft() + QPoint(Pick(0, 499), Pick(0, 499));
      const bool in = Chance(50);
      const int notches = Pick(1, 3);
      Note(QStringLiteral("wheel %1 %2").arg(in ? "in" : "out").arg(notches));
      QStringList args{QStringLiteral("mousemove"), QString::number(at.x()),
                       QString::number(at.y())};
      for (int i = 0; i < notches; ++i)
        args << QStringLiteral("click") << (in ? QStringLiteral("4") : QStringLiteral("5"));
      Xdotool(args);
    } else if (what <= 43) {
      ActOnParameters();
    } else if (what <= 55) {
      const QString text = RandomText(Chance(10) ? Pick(100, 400) : Pick(1, 30));
      Note(QStringLiteral("type ") + text);
      Type(text);
    } else if (what <= 62) {
      // A long text: a fresh one, copied and pasted onto itself until it is long, up to
      // half a million characters. Doubling what a box already holds would soon reach the
      // hundreds of millions, where every key costs minutes in Qt's line layout alone.
      const int edit = Chance(50) ? kEquation : Pick(kFirstEdit, kCheckBox - 1);
      const QString seed = RandomText(Pick(5, 30));
      const int doublings = Pick(1, 14);
      Note(QStringLiteral("paste into %1: %2 doubled %3 times")
               .arg(kControls[edit].name, seed)
               .arg(doublings));
      Click(InControl(edit));
      Key(QStringLiteral("ctrl+a"));
      Type(seed);
      for (int i = 0; i < doublings; ++i) {
        Key(QStringLiteral("ctrl+a"));
        Key(QStringLiteral("ctrl+c"));
        Key(QStringLiteral("End"));
        Key(QStringLiteral("ctrl+v"));
      }
    } else if (what <= 82) {
      const char* key = kKeys[Pick(0, int(std::size(kKeys)) - 1)];
      Note(QStringLiteral("key ") + QLatin1String(key));
      Key(QLatin1String(key));
    } else if (what <= 92) {
      // Start during a drawing.
      const char* equation = kBusyEquations[Pick(0, int(std::size(kBusyEquations)) - 1)];
      Note(QStringLiteral("start %1 and press Start during it").arg(QLatin1String(equation)));
      Click(InControl(kEquation));
      Key(QStringLiteral("ctrl+a"));
      Type(QLatin1String(equation));
      Click(InControl(kStart));
      for (int i = Pick(1, 4); i > 0; --i) {
        Sleep(Pick(20, 600));
        Click(InControl(Chance(80) ? kStart : Pick(kFirstEdit, kEquation)));
      }
    } else if (what <= 94) {
      // A box up blocks the other windows by design; a menu up takes the keys.
      CloseErrorBoxes();
      Key(QStringLiteral("Escape"));
      if (!Activate(panel_, QStringLiteral("Control_Panel"))) return;
      Note(QStringLiteral("close the panel"));
      Key(QStringLiteral("alt+F4"));
      // The close waits for the program's next round of events, a column away in a drawing.
      // An error box that came up meanwhile blocks the panel, by design, and takes the close
      // with it: then the box goes and the close is asked again.
      bool closed = WaitFor([this] { return !IsViewable(panel_); }, 10000);
      if (!closed && WindowShown(QStringLiteral("^Error$"))) {
        Note(QStringLiteral("an error box came first; close the panel again"));
        CloseErrorBoxes();
        if (Activate(panel_, QStringLiteral("Control_Panel"))) Key(QStringLiteral("alt+F4"));
        closed = WaitFor([this] { return !IsViewable(panel_); }, 10000);
      }
      if (!closed) Finding(QStringLiteral("the panel did not close"));
      if (Running() && !IsViewable(plane_))
        Finding(QStringLiteral("closing the panel hid the plane"));
      // The panel is gone for this run: the plane alone remains, and closing it ends.
      ClosePlane();
    } else if (what <= 96) {
      CloseErrorBoxes();
      Key(QStringLiteral("Escape"));
      ClosePlane();
    } else {
      Note(QStringLiteral("wait"));
      Sleep(Pick(100, 2000));
    }
  }

  // The Parameters window, opened with Ctrl+P: clicks anywhere on it (boxes, sliders, play
  // buttons, its menu), drags across it as along a slider, typing and Return, and now and then
  // its close, which stops its sweeps.
  void ActOnParameters() {
    Key(QStringLiteral("ctrl+p"));
    const QString window = FindWindow(QStringLiteral("^Parameters$"), 2000);
    if (window.isEmpty()) return Note(QStringLiteral("no Parameters window"));
    const QRect area = ClientRect(window);
    if (area.isEmpty()) return;
    const auto anywhere = [&] {
      return area.topLeft() + QPoint(Pick(0, area.width() - 1), Pick(0, area.height() - 1));
    };
    const int what = Pick(1, 100);
    if (what <= 40) {
      Note(QStringLiteral("click the Parameters window"));
      Click(anywhere());
    } else if (what <= 75) {
      const QPoint from = anywhere();
      const QPoint to(area.left() + Pick(-20, area.width() + 20), from.y() + Pick(-3, 3));
      Note(QStringLiteral("drag across the Parameters window"));
      Xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
               QStringLiteral("mousedown"), QStringLiteral("1")});
      for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
      }
      Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    } else if (what <= 90) {
      Click(anywhere());
      const QString text = RandomText(Pick(1, 12));
      Note(QStringLiteral("type into the Parameters window: ") + text);
      Type(text);
      Key(QStringLiteral("Return"));
    } else {
      CloseParameters();
    }
  }

  void CloseParameters() {
    const QString window = FindWindow(QStringLiteral("^Parameters$"), 0);
    if (window.isEmpty()) return;
    Note(QStringLiteral("close the Parameters window"));
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    Key(QStringLiteral("alt+F4"));
  }

  // The plane's close ends the program once a drawing that runs has ended; the run's end is
  // judged by the caller's loop.
  void ClosePlane() {
    if (!Activate(plane_, QStringLiteral("Implicit Curve f(x,y)=0"))) return;
    Note(QStringLiteral("close the plane"));
    Key(QStringLiteral("alt+F4"));
    ++closes_;
    program_->waitForFinished(120000);
  }

  // Makes the window the active one, so that the window manager's close key reaches it;
  // whether it is. The plane's title may carry what waits for a drawing after its caption.
  bool Activate(const QString& window, const QString& title) {
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    if (FocusedWindowName().startsWith(title)) return true;
    Note(QStringLiteral("could not activate ") + title);
    return false;
  }

  // Closes every error box that is up; false if one stays.
  bool CloseErrorBoxes() {
    for (int attempt = 0; attempt < 50; ++attempt) {
      const QString box = FindWindow(kErrorTitle, 0);
      if (box.isEmpty()) return true;
      Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
      Key(QStringLiteral("Return"));
      Sleep(100);
    }
    return false;
  }

  // A file dialog left open while another window was clicked holds every other window off,
  // and the Escape that the check sends goes to the window clicked: the dialog is cancelled
  // the way a user would, in it.
  void CloseSaveDialogs() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const QString dialog = FindWindow(kSaveDialogTitle, 0);
      if (dialog.isEmpty()) return;
      Note(QStringLiteral("cancel the save dialog"));
      Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
      Key(QStringLiteral("Escape"));
      Sleep(200);
    }
  }

  bool ShowsExpected() {
    const QImage plane = Grab(plane_at_);
    for (const QImage& expected : expected_)
      if (plane == expected) return true;
    return false;
  }

  // Known inputs, then Start: the known picture must come within seconds once no drawing
  // runs. A drawing still running (or scans nested to their limit) may hold the Start off:
  // it is pressed again now and then, for up to a minute.
  bool Answers() {
    ++checks_;
    Note(QStringLiteral("check; focus on ") + FocusedWindowName());
    if (!CloseErrorBoxes()) return Finding(QStringLiteral("an error box does not close")), true;
    if (!Running()) return true;
    if (!IsViewable(panel_)) return true;  // closed by a key on its frame: the run ends below
    Key(QStringLiteral("Escape"));         // a context menu left open
    CloseSaveDialogs();
    // A sweep draws without end: the Parameters window's close stops it.
    CloseErrorBoxes();
    CloseParameters();
    const char* const texts[] = {"-2", "1.5", "-2", "1.5", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2"};
    const auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(60)) {
      if (!Running()) return true;
      CloseErrorBoxes();
      // Typed again at every try: xdotool types a character the keyboard lacks by remapping a
      // key, and keys that follow such a remapping now and then reach the box focused before.
      for (int i = 0; i < 5; ++i) {
        Click(InControl(kFirstEdit + i == kCheckBox ? kEquation : kFirstEdit + i));
        Sleep(100);
        Key(QStringLiteral("ctrl+a"));
        Type(QLatin1String(texts[i]));
      }
      Sleep(200);
      Click(InControl(kStart));
      if (WaitFor([this] { return ShowsExpected(); }, 5000, 200)) return true;
    }
    return false;
  }

  Clock::time_point end_;
  QString log_dir_;
  std::mt19937 random_;
  QFile log_file_;
  QTextStream log_;
  std::vector<QImage> expected_;
  std::unique_ptr<QProcess> program_;
  QString panel_, plane_;
  QPoint panel_at_;
  QRect plane_at_;
  bool killed_ = false;  // the monkey ended the program itself
  long long steps_ = 0, actions_ = 0;
  int runs_ = 0, exits_ = 0, closes_ = 0, checks_ = 0, findings_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const QString log_dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
  QDir().mkpath(log_dir);
  const unsigned seed = qEnvironmentVariableIsSet("MONKEY_SEED")
                            ? unsigned(qEnvironmentVariableIntValue("MONKEY_SEED"))
                            : unsigned(std::random_device{}());
  std::printf("monkey: %d s, seed %u\n", seconds, seed);
  MapCharacters(kCharacters);
  TMonkey monkey(seconds, log_dir, seed);
  if (!monkey.LoadPictures()) {
    std::fprintf(stderr, "monkey: the renderer failed\n");
    return 2;
  }
  return monkey.Run();
}
