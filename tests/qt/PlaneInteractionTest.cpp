// The window program's additions under Qt's offscreen platform: the command line, zooming by
// dragging on the plane, the plane's menu commands and the pointer tip. Pictures are checked
// against the renderer run as a separate program on the same texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Decimal.h"
#include "Drawing.h"
#include "Graph2d_256_2005.h"
#include "PanelDriver.h"
#include "ParametersWindow.h"
#include "QtBackend.h"
#include "RelationMode.h"
#include "WindowSetup.h"

namespace {

using controlpanel::Control_Panel;
using graph2d::Draw2D;
using TTexts = std::array<QString, 4>;

std::unique_ptr<platform::qt::TPlaneInteraction> interaction;

using paneldriver::Peer;
using paneldriver::Type;

QWidget* Plane() {
  return platform::qt::PeerOf(Draw2D->Image1);
}

TTexts RangeTexts() {
  return {Peer<QLineEdit>(Control_Panel->EditX1)->text(),
          Peer<QLineEdit>(Control_Panel->EditX2)->text(),
          Peer<QLineEdit>(Control_Panel->EditY1)->text(),
          Peer<QLineEdit>(Control_Panel->EditY2)->text()};
}

void TypeRanges(const TTexts& texts) {
  Type(Control_Panel->EditX1, texts[0]);
  Type(Control_Panel->EditX2, texts[1]);
  Type(Control_Panel->EditY1, texts[2]);
  Type(Control_Panel->EditY2, texts[3]);
}

const TTexts kDefaultRanges = {"-2", "1.5", "-2", "1.5"};
const QString kDefaultEquation = QString::fromUtf8(controlpanel::kDefaultEquation);

void StartOnDefaults() {
  Type(Control_Panel->EditRov, kDefaultEquation);
  TypeRanges(kDefaultRanges);
  Peer<QCheckBox>(Control_Panel->CheckBox1)->setChecked(true);
  QTest::mouseClick(Peer<QAbstractButton>(Control_Panel->Button1), Qt::LeftButton);
}

void Drag(QPoint from, QPoint to) {
  QTest::mousePress(Plane(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Plane(), (from + to) / 2);
  QTest::mouseMove(Plane(), to);
  QTest::mouseRelease(Plane(), Qt::LeftButton, {}, to);
}

// The renderer's file for the panel's current inputs.
QByteArray RendererFile(const QString& equation, const TTexts& ranges, bool axes = true,
                        bool faithful = false, const QStringList& more = {}) {
  QTemporaryDir folder;
  const QString path = folder.filePath("picture.png");
  QStringList args = {"--equation",        equation,
                      "--x1=" + ranges[0], "--x2=" + ranges[1],
                      "--y1=" + ranges[2], "--y2=" + ranges[3],
                      "--output",          path};
  if (!axes) args << "--no-axes";
  if (faithful) args << "--faithful";
  args << more;
  QProcess renderer;
  renderer.start(QStringLiteral(RENDERER_PATH), args);
  renderer.waitForFinished(60000);
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

QByteArray ReadFile(const QString& path);

// The renderer's file for a relation over the ranges.
QByteArray RendererRelationFile(const QString& relation, const TTexts& ranges,
                                const QStringList& more = {}) {
  QTemporaryDir folder;
  const QString path = folder.filePath("relation.png");
  QProcess renderer;
  renderer.start(QStringLiteral(RENDERER_PATH),
                 QStringList{"--relation", relation, "--x1=" + ranges[0], "--x2=" + ranges[1],
                             "--y1=" + ranges[2], "--y2=" + ranges[3], "--output", path} +
                     more);
  renderer.waitForFinished(60000);
  return ReadFile(path);
}

// The message the renderer prints for an equation it cannot draw, without its "Error: ".
QString RendererMessage(const QString& equation) {
  QTemporaryDir folder;
  QProcess renderer;
  renderer.start(QStringLiteral(RENDERER_PATH),
                 {"--equation", equation, "--output", folder.filePath("none.png")});
  renderer.waitForFinished(60000);
  const QString first = QString::fromUtf8(renderer.readAllStandardError()).section('\n', 0, 0);
  return first.startsWith(QStringLiteral("Error: ")) ? first.mid(7) : first;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plane's bitmap against a palette PNG, index by index.
::testing::AssertionResult PlaneEquals(const QByteArray& png) {
  QImage picture;
  picture.loadFromData(png, "PNG");
  return paneldriver::PlaneEquals(picture);
}

// Runs inspect on the next modal box, then closes it.
void OnNextMessageBox(std::function<void(QMessageBox*)> inspect) {
  QTimer::singleShot(0, [inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    inspect(box);
    box->close();
  });
}

// ctest runs every test in a process of its own: each starts with no zoom behind it.
class PlaneInteractionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartOnDefaults(); }
};

TEST(WindowCommandLineTest, FillsThePanelAndStartDraws) {
  const char* argv[] = {"implicit-curve", "--equation", "x^2+y^2-1", "--x1=-1.5", "--x2", "1.5",
                        "--y1=-1.5",      "--y2",       "1.5",       "--start"};
  controlpanel::TCommandLine line;
  ASSERT_FALSE(controlpanel::ParseCommandLine(controlpanel::TProgram::Window, int(std::size(argv)),
                                              argv, line));
  controlpanel::ApplyCommandLine(line);
  EXPECT_EQ(Peer<QLineEdit>(Control_Panel->EditRov)->text(), "x^2+y^2-1");
  EXPECT_EQ(RangeTexts(), (TTexts{"-1.5", "1.5", "-1.5", "1.5"}));
  EXPECT_TRUE(Peer<QCheckBox>(Control_Panel->CheckBox1)->isChecked());
  EXPECT_TRUE(controlpanel::EquationText.empty());  // Start waits for the event loop
  QApplication::processEvents();
  EXPECT_EQ(controlpanel::EquationText, "x^2+y^2-1");
  EXPECT_TRUE(PlaneEquals(RendererFile("x^2+y^2-1", {"-1.5", "1.5", "-1.5", "1.5"})));

  // Without --start the panel is only filled in.
  const char* no_axes[] = {"implicit-curve", "--equation", "x*y-1", "--no-axes"};
  controlpanel::TCommandLine quiet;
  ASSERT_FALSE(controlpanel::ParseCommandLine(controlpanel::TProgram::Window, 4, no_axes, quiet));
  controlpanel::ApplyCommandLine(quiet);
  QApplication::processEvents();
  EXPECT_FALSE(Peer<QCheckBox>(Control_Panel->CheckBox1)->isChecked());
  EXPECT_EQ(controlpanel::EquationText, "x^2+y^2-1");

  // --relation ticks Relations, as the menu does: no "= 0", the title says so.
  QWidget* plane = platform::qt::PeerOf(*Draw2D);
  const QString title = plane->windowTitle();
  const char* relation[] = {"implicit-curve", "--relation", "y<sin(3x)", "--start"};
  controlpanel::TCommandLine relations;
  ASSERT_FALSE(
      controlpanel::ParseCommandLine(controlpanel::TProgram::Window, 4, relation, relations));
  controlpanel::ApplyCommandLine(relations);
  QApplication::processEvents();
  interaction->Menu()->popup(QPoint(0, 0));
  EXPECT_TRUE(interaction->RelationsAction()->isChecked());
  interaction->Menu()->hide();
  EXPECT_FALSE(Peer<QWidget>(Control_Panel->StaticText1)->isVisible());
  EXPECT_EQ(plane->windowTitle(), title + QStringLiteral(" \u2014 relations"));
  EXPECT_TRUE(PlaneEquals(RendererRelationFile("y<sin(3x)", kDefaultRanges)));
  Type(Control_Panel->EditRov, QStringLiteral("x*y-1"));
  interaction->RelationsAction()->trigger();
  EXPECT_TRUE(Peer<QWidget>(Control_Panel->StaticText1)->isVisible());
}

TEST(WindowCommandLineTest, RendererOnlyAndUnknownOptionsAreUsageErrors) {
  const std::vector<std::vector<const char*>> cases = {
      {"implicit-curve", "--output", "x.png"},
      {"implicit-curve", "--size", "100"},
      {"implicit-curve", "--threads", "2"},
      {"implicit-curve", "-platform"},
      {"implicit-curve", "--x1"},
      {"implicit-curve", "stray"},
      {"implicit-curve", "-style=fusion", "--bogus"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    controlpanel::TCommandLine line;
    EXPECT_TRUE(controlpanel::ParseCommandLine(controlpanel::TProgram::Window, int(args.size()),
                                               args.data(), line, controlpanel::QtOptionWords));
  }
}

// Qt's own options are left to Qt, with their values; the program's options around them count.
TEST(WindowCommandLineTest, QtsOptionsArePassedOver) {
  const char* argv[] = {"implicit-curve", "-platform", "offscreen", "--x1",          "-1",
                        "-reverse",       "--style",   "fusion",    "-style=fusion", "--start"};
  controlpanel::TCommandLine line;
  EXPECT_FALSE(controlpanel::ParseCommandLine(controlpanel::TProgram::Window, int(std::size(argv)),
                                              argv, line, controlpanel::QtOptionWords));
  EXPECT_EQ(line.inputs.x1, "-1");
  EXPECT_TRUE(line.start);
}

TEST_F(PlaneInteractionTest, DragWritesTheRectanglesRangesAndDrawsTheRenderersPicture) {
  const struct {
    QPoint from, to;
    TTexts texts;
  } cases[] = {
      {{100, 150}, {300, 350}, {"-1.3", "0.1", "-0.95", "0.45"}},
      // Any corner first; the left edge stays x1 and the bottom edge y1. Each end is the
      // shortest number within half a pixel (0.0035 here) of its exact place, -1.741 to 1.227
      // and -1.993 to 1.479.
      {{461, 3}, {37, 499}, {"-1.74", "1.23", "-1.99", "1.48"}},
      // Beyond the plane the rectangle stops at its edges: the whole view again.
      {{-40, -70}, {900, 640}, kDefaultRanges},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts[0].toStdString());
    StartOnDefaults();
    Drag(c.from, c.to);
    EXPECT_EQ(RangeTexts(), c.texts);
    EXPECT_EQ(Draw2D->X1, c.texts[0].toDouble());
    EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, c.texts)));
  }
}

// As a Start during a drawing: the zoom's drawing runs nested in the one under way, which
// then finds itself past the new window's end and stops.
TEST_F(PlaneInteractionTest, DragDuringADrawingDrawsTheZoomedView) {
  int drags = 0;
  QTimer::singleShot(0, [&drags] {
    ++drags;
    EXPECT_LT(Draw2D->X, Draw2D->X2) << "the first drawing is not under way";
    Drag({100, 150}, {300, 350});
  });
  QTest::mouseClick(Peer<QAbstractButton>(Control_Panel->Button1), Qt::LeftButton);
  EXPECT_EQ(drags, 1);
  const TTexts zoomed = {"-1.3", "0.1", "-0.95", "0.45"};
  EXPECT_EQ(RangeTexts(), zoomed);
  EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, zoomed)));
}

TEST_F(PlaneInteractionTest, ClickOrThinRectangleChangesNothing) {
  const QByteArray before = RendererFile(kDefaultEquation, kDefaultRanges);
  const std::pair<QPoint, QPoint> cases[] = {{{200, 200}, {200, 200}},
                                             {{200, 200}, {202, 202}},
                                             {{10, 10}, {400, 12}},
                                             {{10, 10}, {11, 490}}};
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(to.x());
    controlpanel::EquationText.clear();
    Drag(from, to);
    EXPECT_EQ(RangeTexts(), kDefaultRanges);
    EXPECT_TRUE(controlpanel::EquationText.empty()) << "Start was pressed";
    EXPECT_TRUE(PlaneEquals(before));
  }
}

TEST_F(PlaneInteractionTest, PreviousViewGoesBackThroughZoomsOneByOne) {
  EXPECT_FALSE(interaction->PreviousViewAction()->isEnabled());
  Drag({100, 150}, {300, 350});
  const TTexts first = RangeTexts();
  interaction->ZoomOut();  // each range twice as wide about its centre
  EXPECT_EQ(RangeTexts(), (TTexts{"-2", "0.8", "-1.65", "1.15"}));
  Drag({250, 250}, {-5, -5});
  EXPECT_EQ(RangeTexts(), (TTexts{"-2", "-0.6", "-0.25", "1.15"}));
  interaction->PreviousView();
  interaction->PreviousView();
  EXPECT_EQ(RangeTexts(), first);
  EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, first)));
  interaction->PreviousView();
  EXPECT_EQ(RangeTexts(), kDefaultRanges);
  EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, kDefaultRanges)));
  interaction->PreviousView();  // nothing further back: nothing happens
  EXPECT_EQ(RangeTexts(), kDefaultRanges);
}

TEST_F(PlaneInteractionTest, ZoomsPastTheDoublesEndInAMessageAndChangeNothing) {
  const struct {
    TTexts texts;
    bool zoom_out;
    const char* says;
  } cases[] = {
      // Neighbouring doubles: a rectangle inside one step holds a single number.
      {{"1", "1.0000000000000002", "-2", "1.5"}, false, "smaller"},
      {{"-1e308", "1e308", "-2", "1.5"}, true, "larger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    TypeRanges(c.texts);
    {
      // This drawing itself ends in an error box (a step too small, an overflow): closed.
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
      });
      closer.start(0);
      QTest::mouseClick(Peer<QAbstractButton>(Control_Panel->Button1), Qt::LeftButton);
    }
    bool shown = false;
    OnNextMessageBox([&](QMessageBox* box) {
      shown = true;
      EXPECT_TRUE(box->text().contains(c.says)) << box->text().toStdString();
    });
    if (c.zoom_out)
      interaction->ZoomOut();
    else
      Drag({100, 100}, {200, 200});
    EXPECT_TRUE(shown);
    EXPECT_EQ(RangeTexts(), c.texts);
  }
}

TEST_F(PlaneInteractionTest, FaithfulDrawingIsAToggleThatRedrawsTheView) {
  QAction* faithful = interaction->FaithfulAction();
  ASSERT_TRUE(faithful->isCheckable());
  EXPECT_FALSE(faithful->isChecked());
  EXPECT_TRUE(interaction->Menu()->actions().contains(faithful));
  QWidget* window = platform::qt::PeerOf(*Draw2D);
  const QString title = window->windowTitle();
  faithful->trigger();
  EXPECT_TRUE(faithful->isChecked());
  EXPECT_TRUE(Control_Panel->Faithful);
  EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, kDefaultRanges, true, true)));
  // While it is on, the plane's title says so, not only the menu's tick.
  EXPECT_EQ(window->windowTitle(), title + QStringLiteral(" \u2014 faithful drawing"));
  faithful->trigger();
  EXPECT_FALSE(Control_Panel->Faithful);
  EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, kDefaultRanges)));
  EXPECT_EQ(window->windowTitle(), title);
}

// Relations reads the box in the relation language and draws the renderer's picture of it; while
// it is on the "= 0" after the box is hidden and the plane's title says so, with the faithful
// drawing's name when that is on too. Off again, the classic language refuses the relation with
// its own box, unchanged.
TEST_F(PlaneInteractionTest, RelationsIsAToggleThatHidesTheEqualsAndRedrawsTheView) {
  QAction* relations = interaction->RelationsAction();
  ASSERT_TRUE(relations->isCheckable());
  EXPECT_FALSE(relations->isChecked());
  EXPECT_TRUE(interaction->Menu()->actions().contains(relations));
  EXPECT_EQ(relations->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  QWidget* window = platform::qt::PeerOf(*Draw2D);
  QWidget* equals = Peer<QWidget>(Control_Panel->StaticText1);
  const QString title = window->windowTitle();
  const QString relation = QStringLiteral("y<sin(3x)+x/2 or x^2+y^2=1");
  Type(Control_Panel->EditRov, relation);

  relations->trigger();
  EXPECT_TRUE(relations->isChecked());
  EXPECT_TRUE(Control_Panel->Relations);
  EXPECT_FALSE(equals->isVisible());
  EXPECT_EQ(window->windowTitle(), title + QStringLiteral(" \u2014 relations"));
  EXPECT_TRUE(PlaneEquals(RendererRelationFile(relation, kDefaultRanges)));

  interaction->FaithfulAction()->trigger();
  EXPECT_EQ(window->windowTitle(), title + QStringLiteral(" \u2014 faithful drawing, relations"));
  EXPECT_TRUE(PlaneEquals(RendererRelationFile(relation, kDefaultRanges, {"--faithful"})));
  interaction->FaithfulAction()->trigger();

  QString box;
  OnNextMessageBox([&box](QMessageBox* shown) { box = shown->text(); });
  relations->trigger();
  EXPECT_FALSE(Control_Panel->Relations);
  EXPECT_TRUE(equals->isVisible());
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_EQ(box, RendererMessage(relation)) << "the classic box changed";
}

// With the classic language reading the box, a relation sign in it brings a tip that points at
// Relations; without one, or with Relations on, the box has no tip.
TEST_F(PlaneInteractionTest, TheEquationBoxsTipPointsAtRelations) {
  const struct {
    const char* text;
    bool relations;
    bool tip;
  } cases[] = {
      {"y=sin(x)", false, true},  {"x^2+y^2<1", false, true}, {"x>0 and y>0", false, true},
      {"y-sin(x)", false, false}, {"y=sin(x)", true, false},
  };
  auto* box = Peer<QLineEdit>(Control_Panel->EditRov);
  const auto hidden = [] { return !QToolTip::isVisible(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Type(Control_Panel->EditRov, QString::fromUtf8(c.text));
    Control_Panel->Relations = c.relations;
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor(hidden));  // a tip fades out a moment after it is hidden
    QHelpEvent asked(QEvent::ToolTip, QPoint(10, 5), box->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(box, &asked);
    if (c.tip) {
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), QString::fromUtf8(platform::kRelationsTip));
    } else {
      EXPECT_TRUE(QTest::qWaitFor(hidden)) << QToolTip::text().toStdString();
    }
  }
  QToolTip::hideText();
  Control_Panel->Relations = false;
}

// Once the error box of a relation that cannot be read closes, the panel is active and the
// equation box has the focus, with the characters the message names selected (a character
// beyond the Basic Multilingual Plane whole), or the caret where the text ended too soon. A
// classic equation's error leaves the focus where it was.
TEST_F(PlaneInteractionTest, AfterARelationsErrorBoxTheBoxSelectsWhereItIs) {
  const struct {
    const char* text;
    bool relations;
    const char* selected;
    int caret;  // where the caret stands, or -1 where the box has no focus
  } cases[] = {
      {"x+(", false, "", -1},  {"y=sinx+1", true, "sinx", 6},
      {"x y 2", true, "2", 5}, {"y=\U0001d465", true, "\U0001d465", 4},
      {"x+", true, "", 2},
  };
  auto* box = Peer<QLineEdit>(Control_Panel->EditRov);
  auto* start = Peer<QAbstractButton>(Control_Panel->Button1);
  QWidget* plane = platform::qt::PeerOf(*Draw2D);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // As a paste: a character beyond the keyboard's is typed by no key.
    box->selectAll();
    box->insert(QString::fromUtf8(c.text));
    Control_Panel->Relations = c.relations;
    // The box was left for the plane, as when Start is pressed there by a zoom.
    plane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(plane));
    bool shown = false;
    OnNextMessageBox([&shown](QMessageBox*) { shown = true; });
    start->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Control_Panel->LastError.has_value(), c.relations);
    if (c.caret < 0) {
      EXPECT_NE(QApplication::focusWidget(), box);
      continue;
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(platform::qt::PeerOf(*Control_Panel)));
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QString::fromUtf8(c.selected));
    EXPECT_EQ(box->cursorPosition(), c.caret);
  }
  Control_Panel->Relations = false;
}

// Over a pixel the faithful drawing left undecided (light blue, or the tint of a kept curve or
// family member) the tip says what that colour means; over a decided one it gives the
// coordinates alone.
TEST_F(PlaneInteractionTest, TipOverAnUndecidedPixelSaysSo) {
  controlpanel::TControl_Panel& panel = *Control_Panel;
  const QString double_root = "(x^2+y^2-1)^2";  // undecided along the whole circle
  const QString off_the_plane = "y-100";        // a current curve that draws nothing
  const struct {
    const char* layer;
    QString equation;
    std::vector<controlpanel::TKeptCurve> kept;
    std::optional<controlpanel::TSweep> family;
    std::uint8_t undecided;
  } layers[] = {
      {"current curve", double_root, {}, std::nullopt, graph2d::kIndexLightBlue},
      {"kept curve",
       off_the_plane,
       {{.equation = off_the_plane.toStdString(), .values = {}},
        {.equation = double_root.toStdString(), .values = {}}},
       std::nullopt,
       controlpanel::KeptColours(1).undecided},
      {"family member",
       "(x^2+y^2-T)^2",
       {},
       controlpanel::TSweep{'T', 0.5, 1.0, 3},
       controlpanel::FamilyColours(2).undecided},
  };
  for (const auto& l : layers) {
    SCOPED_TRACE(l.layer);
    Type(panel.EditRov, l.equation);
    panel.Kept = l.kept;
    panel.Family = l.family;
    interaction->FaithfulAction()->trigger();
    const platform::TBitmap& bitmap = *Draw2D->Image1.Picture.Bitmap();
    QPoint undecided(-1, -1);
    for (int row = 0; row < bitmap.Height() && undecided.x() < 0; ++row)
      for (int col = 0; col < bitmap.Width() && undecided.x() < 0; ++col)
        if (bitmap.ScanLine(row)[col] == l.undecided) undecided = QPoint(col, row);
    EXPECT_GE(undecided.x(), 0) << "the double root left no pixel undecided";
    const struct {
      QPoint at;
      bool says_undecided;
    } cases[] = {{undecided, true}, {{5, 250}, false}};
    for (const auto& c : cases) {
      if (c.at.x() < 0) continue;
      SCOPED_TRACE(c.says_undecided ? "undecided" : "white");
      const QString text = interaction->PointerText(c.at);
      EXPECT_TRUE(text.startsWith(QStringLiteral("x = ")));
      EXPECT_EQ(text.endsWith(QStringLiteral(" (not decided at this size)")), c.says_undecided)
          << text.toStdString();
      QTest::mouseMove(Plane(), c.at);
      EXPECT_EQ(QToolTip::text(), text);
    }
    interaction->FaithfulAction()->trigger();
  }
  panel.Kept.clear();
  panel.Family.reset();
}

TEST_F(PlaneInteractionTest, SaveWritesTheRenderersBytes) {
  QTemporaryDir folder;
  const QString path = folder.filePath("saved.png");
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("implicit-curve.png"));
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  interaction->SavePicture();
  EXPECT_EQ(ReadFile(path), RendererFile(kDefaultEquation, kDefaultRanges));

  // A file is replaced whole.
  Drag({100, 150}, {300, 350});
  QString error;
  ASSERT_TRUE(interaction->WritePicture(path, error)) << error.toStdString();
  EXPECT_EQ(ReadFile(path), RendererFile(kDefaultEquation, RangeTexts()));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"saved.png"});
}

// A picture of layers is saved as shown, colours and legend included, and a zoom draws every
// layer again at the new view.
TEST_F(PlaneInteractionTest, FamiliesAndKeptCurvesAreSavedAsShownAndFollowAZoom) {
  controlpanel::TControl_Panel& panel = *Control_Panel;
  const QString equation = "x^2+y^2-T";
  Type(panel.EditRov, equation);
  panel.Parameters.Set('K', 2.0);
  panel.Kept = {{.equation = "y-K*x", .values = panel.Parameters}};
  panel.Family = controlpanel::TSweep{'T', 0.5, 2.5, 5};
  QTest::mouseClick(Peer<QAbstractButton>(panel.Button1), Qt::LeftButton);
  const QStringList layers = {"--set", "K=2", "--also", "y-K*x", "--family", "T=0.5:2.5:5"};
  QTemporaryDir folder;
  const QString path = folder.filePath("layers.png");
  QString error;
  ASSERT_TRUE(interaction->WritePicture(path, error)) << error.toStdString();
  EXPECT_EQ(ReadFile(path), RendererFile(equation, kDefaultRanges, true, false, layers));

  Drag({100, 150}, {300, 350});
  ASSERT_TRUE(interaction->WritePicture(path, error)) << error.toStdString();
  EXPECT_EQ(ReadFile(path), RendererFile(equation, RangeTexts(), true, false, layers));
  panel.Family.reset();
  panel.Kept.clear();
  panel.Parameters = {};
}

// The chosen name is a link to a file in a folder that does not exist: the dialog takes it,
// the write cannot be made, and the link stays as it was.
TEST_F(PlaneInteractionTest, FailedSaveNamesTheFileAndTheReasonAndChangesNothing) {
  QTemporaryDir folder;
  const QString path = folder.filePath("saved.png");
  ASSERT_TRUE(QFile::link(folder.filePath("missing/target.png"), path));
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  bool shown = false;
  QTimer::singleShot(0, [&shown, path] {
    OnNextMessageBox([&shown, path](QMessageBox* box) {
      shown = true;
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      EXPECT_TRUE(box->text().contains(path)) << box->text().toStdString();
      EXPECT_TRUE(box->text().contains("No such file or directory")) << box->text().toStdString();
    });
  });
  interaction->SavePicture();
  EXPECT_TRUE(shown);
  EXPECT_EQ(QFileInfo(path).symLinkTarget(), folder.filePath("missing/target.png"));
  EXPECT_EQ(QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{"saved.png"});
}

TEST_F(PlaneInteractionTest, CopyPutsThePictureOnTheClipboard) {
  QGuiApplication::clipboard()->clear();
  QWidget* window = platform::qt::PeerOf(*Draw2D);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(500, 500));
  QImage expected;
  expected.loadFromData(RendererFile(kDefaultEquation, kDefaultRanges), "PNG");
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
}

// Ctrl+C, Ctrl+S, Ctrl+minus and Alt+Left act from either window: after Start the panel is the
// active one, with Start focused.
TEST_F(PlaneInteractionTest, ShortcutsActFromEitherWindow) {
  const TTexts zoomed_out = {"-3.75", "3.25", "-3.75", "3.25"};
  for (const platform::TForm* form :
       {static_cast<platform::TForm*>(Control_Panel), static_cast<platform::TForm*>(Draw2D)}) {
    SCOPED_TRACE(form->Caption());
    QWidget* window = platform::qt::PeerOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (form == Control_Panel) Peer<QWidget>(Control_Panel->Button1)->setFocus();

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(500, 500));

    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(RangeTexts(), zoomed_out);
    QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(RangeTexts(), kDefaultRanges);

    // A text with no relation sign means "= 0" in relations too: the same picture.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Control_Panel->Relations);
    EXPECT_TRUE(PlaneEquals(RendererRelationFile(kDefaultEquation, kDefaultRanges)));
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(Control_Panel->Relations);

    bool asked = false;
    QTimer::singleShot(0, [&asked] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      asked = dialog != nullptr;
      if (dialog != nullptr) dialog->reject();
    });
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(asked) << "Ctrl+S opened no file dialog";
  }
}

// A notch of the wheel zooms in (away from the user) or out by 2 about the pointer, through the
// range boxes and Start; the numbers are the shortest within half a pixel of the new view.
TEST_F(PlaneInteractionTest, TheWheelZoomsAboutThePointer) {
  EXPECT_EQ(Plane()->cursor().shape(), Qt::CrossCursor);
  const auto turn = [](QPoint at, int angle) {
    QWheelEvent wheel(QPointF(at), QPointF(Plane()->mapToGlobal(at)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Plane(), &wheel);
  };
  const struct {
    QPoint at;
    std::vector<int> angles;
    TTexts texts;
  } cases[] = {
      {{250, 250}, {120}, {"-1.125", "0.625", "-1.125", "0.625"}},
      {{250, 250}, {-120}, kDefaultRanges},                  // and back out about the same point
      {{0, 500}, {60, 60}, {"-2", "-0.25", "-2", "-0.25"}},  // half notches add up
      {{500, 0}, {-240}, {"-7.25", "-0.25", "-7.25", "-0.25"}},  // two notches at once
      {{100, 100}, {30}, {"-7.25", "-0.25", "-7.25", "-0.25"}},  // under a notch: nothing yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts[0].toStdString());
    for (const int angle : c.angles) turn(c.at, angle);
    EXPECT_EQ(RangeTexts(), c.texts);
    EXPECT_TRUE(PlaneEquals(RendererFile(kDefaultEquation, c.texts)));
  }
}

// Return in any box of the panel presses Start.
TEST_F(PlaneInteractionTest, ReturnInABoxPressesStart) {
  for (platform::TEdit* box :
       {&Control_Panel->EditX1, &Control_Panel->EditX2, &Control_Panel->EditY1,
        &Control_Panel->EditY2, &Control_Panel->EditRov}) {
    SCOPED_TRACE(box->Name());
    controlpanel::EquationText.clear();
    QTest::keyClick(Peer<QLineEdit>(*box), Qt::Key_Return);
    EXPECT_EQ(controlpanel::EquationText, kDefaultEquation.toStdString());
  }
}

// Closing the panel only hides it; the plane's menu brings it back, active.
TEST_F(PlaneInteractionTest, ShowControlPanelBringsBackTheClosedPanel) {
  QWidget* panel = platform::qt::PeerOf(*Control_Panel);
  panel->close();
  QApplication::processEvents();
  ASSERT_FALSE(panel->isVisible());
  ASSERT_TRUE(interaction->Menu()->actions().contains(interaction->ShowPanelAction()));
  interaction->ShowPanelAction()->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(Control_Panel->Visible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
}

TEST_F(PlaneInteractionTest, TipShowsTheWorldCoordinatesUnderThePointer) {
  const struct {
    QPoint at;
    const char* text;
  } cases[] = {{{250, 250}, "x = -0.25, y = -0.25"}, {{1, 0}, "x = -1.993, y = 1.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(interaction->PointerText(c.at), c.text);
    QTest::mouseMove(Plane(), c.at);
    EXPECT_EQ(QToolTip::text(), c.text);
  }
}

// Ctrl+P opens the Parameters window from either window, beside the panel and clear of both.
TEST_F(PlaneInteractionTest, CtrlPOpensTheParametersWindowFromEitherWindow) {
  for (const platform::TForm* form :
       {static_cast<platform::TForm*>(Draw2D), static_cast<platform::TForm*>(Control_Panel)}) {
    SCOPED_TRACE(form->Caption());
    if (interaction->Parameters() != nullptr) interaction->Parameters()->close();
    QWidget* window = platform::qt::PeerOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_NE(interaction->Parameters(), nullptr);
    EXPECT_TRUE(interaction->Parameters()->isVisible());
  }
  const QRect own = interaction->Parameters()->frameGeometry();
  for (const platform::TForm* form :
       {static_cast<platform::TForm*>(Draw2D), static_cast<platform::TForm*>(Control_Panel)})
    EXPECT_FALSE(own.intersects(platform::qt::PeerOf(*form)->frameGeometry())) << form->Caption();
}

// Every window has a fixed size, so none offers a maximise button.
TEST_F(PlaneInteractionTest, EveryWindowHasAFixedSizeAndNoMaximiseButton) {
  interaction->OpenParameters();
  const struct {
    const char* name;
    QWidget* window;
  } windows[] = {{"panel", platform::qt::PeerOf(*Control_Panel)},
                 {"plane", platform::qt::PeerOf(*Draw2D)},
                 {"Parameters", interaction->Parameters()}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    ASSERT_NE(w.window, nullptr);
    EXPECT_TRUE(w.window->isWindow());
    EXPECT_FALSE(w.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w.window->minimumSize(), w.window->maximumSize());
    EXPECT_EQ(w.window->size(), w.window->maximumSize());
  }
  interaction->Parameters()->close();
}

// The slider's value is drawn at once, as a Start with the current inputs: the picture is the
// one the same equation draws with that value typed in the letter's place.
TEST_F(PlaneInteractionTest, MovingASliderDrawsWithItsValue) {
  Type(Control_Panel->EditRov, "x^2+y^2-T");
  interaction->OpenParameters();
  platform::qt::TParametersWindow& window = *interaction->Parameters();
  EXPECT_EQ(window.Sliders().Rows().front().letter, 'T') << "the equation's letter first";
  for (const int position : {650, 820, 1000}) {
    window.Slider('T')->setValue(position);
    QApplication::processEvents();
    const QString value = window.ValueBox('T')->text();
    EXPECT_EQ(Control_Panel->Parameters.Of('T'), platform::Val(value.toStdString()));
    EXPECT_TRUE(PlaneEquals(RendererFile("x^2+y^2-(" + value + ")", kDefaultRanges)))
        << value.toStdString();
  }
  // A value typed into the box, and Return.
  QLineEdit* box = window.ValueBox('T');
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "1,25");
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();  // the Start it asked for
  EXPECT_EQ(Control_Panel->Parameters.Of('T'), 1.0) << "read as the range boxes read";
  EXPECT_TRUE(PlaneEquals(RendererFile("x^2+y^2-(1)", kDefaultRanges)));
}

// Play sweeps the value while the event loop runs, and stops where it stands when pressed
// again.
TEST_F(PlaneInteractionTest, PlayRunsAndStops) {
  interaction->OpenParameters();
  platform::qt::TParametersWindow& window = *interaction->Parameters();
  const double before = Control_Panel->Parameters.Of('Z');
  window.PlayButton('Z')->click();
  EXPECT_TRUE(window.Sliders().Playing());
  QTest::qWait(3 * platform::kSweepTickMs + 100);
  EXPECT_NE(Control_Panel->Parameters.Of('Z'), before) << "the sweep moved the value";
  window.PlayButton('Z')->click();
  EXPECT_FALSE(window.Sliders().Playing());
  QApplication::processEvents();
  const double stopped = Control_Panel->Parameters.Of('Z');
  QTest::qWait(3 * platform::kSweepTickMs);
  EXPECT_EQ(Control_Panel->Parameters.Of('Z'), stopped);
  EXPECT_EQ(window.ValueBox('Z')->text().toStdString(), platform::ShortestDecimal(stopped));
}

// Keep Curve is enabled to clear once a curve is kept; a family's dialog refuses what it
// cannot draw and keeps the texts.
TEST_F(PlaneInteractionTest, KeepAndClearFollowTheKeptCurves) {
  QAction* clear = interaction->Action(platform::TPlaneCommand::ClearKeptCurves);
  interaction->ClearKeptCurves();
  EXPECT_FALSE(clear->isEnabled());
  interaction->KeepCurve();
  EXPECT_TRUE(clear->isEnabled());
  EXPECT_EQ(Control_Panel->Kept.size(), 1u);
  clear->trigger();
  EXPECT_TRUE(Control_Panel->Kept.empty());
  EXPECT_FALSE(clear->isEnabled());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  paneldriver::CreateWindows();
  controlpanel::AttachPanelKeys();
  interaction = controlpanel::AttachPlaneInteraction();
  const int result = RUN_ALL_TESTS();
  interaction.reset();  // while Qt is still there
  return result;
}
