// The program's windows under Qt's offscreen platform: clicks on the real widgets drive the
// same panel and scan the renderer runs, and the plane's bitmap must come out identical.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Application.h"
#include "BusyFeedback.h"
#include "ControlPanel.h"
#include "Decimal.h"
#include "Graph2d_256_2005.h"
#include "LineEdit.h"
#include "Messages.h"
#include "PanelDriver.h"
#include "QtBackend.h"
#include "WindowSystem.h"

namespace {

using controlpanel::Control_Panel;
using graph2d::Draw2D;

using paneldriver::Peer;
using paneldriver::Type;

void ClickStart() {
  QTest::mouseClick(Peer<QPushButton>(Control_Panel->Button1), Qt::LeftButton);
}

// The picture the renderer keeps for the default inputs: palette indices and colour table.
QImage Golden(const char* name) {
  QImage image(QStringLiteral(GOLDEN_DIR "/") + QString::fromLatin1(name));
  EXPECT_FALSE(image.isNull()) << name;
  return image;
}

using paneldriver::PlaneEquals;

void SetDefaults() {
  Type(Control_Panel->EditRov, QString::fromUtf8(controlpanel::kDefaultEquation));
  Type(Control_Panel->EditX1, QStringLiteral("-2"));
  Type(Control_Panel->EditX2, QStringLiteral("1.5"));
  Type(Control_Panel->EditY1, QStringLiteral("-2"));
  Type(Control_Panel->EditY2, QStringLiteral("1.5"));
  Peer<QCheckBox>(Control_Panel->CheckBox1)->setChecked(true);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
};

TEST_F(WindowTest, StartUpShowsPanelWithDefaultsAndPlaneAsMainWindow) {
  QWidget* panel = platform::qt::PeerOf(*Control_Panel);
  QWidget* plane = platform::qt::PeerOf(*Draw2D);
  EXPECT_EQ(panel->windowTitle(), QStringLiteral("Control_Panel"));
  EXPECT_EQ(plane->windowTitle(), QStringLiteral("Implicit Curve f(x,y)=0"));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(plane->isVisible());
  EXPECT_EQ(platform::Application->MainForm(), Draw2D);
  EXPECT_EQ(platform::qt::PeerOf(Draw2D->Image1)->size(), QSize(500, 500));
  EXPECT_EQ(plane->size(), QSize(500, 500));
  EXPECT_EQ(Peer<QPushButton>(Control_Panel->Button1)->text(), QStringLiteral("Start"));
  EXPECT_EQ(Peer<QPushButton>(Control_Panel->Button2)->text(), QStringLiteral("Exit"));
  EXPECT_TRUE(Peer<QCheckBox>(Control_Panel->CheckBox1)->isChecked());
}

TEST_F(WindowTest, TabOrderRunsThroughButtonsRangesCheckBoxAndEquation) {
  const platform::TControl* expected[] = {
      &Control_Panel->Button1,   &Control_Panel->Button2, &Control_Panel->EditX1,
      &Control_Panel->EditX2,    &Control_Panel->EditY1,  &Control_Panel->EditY2,
      &Control_Panel->CheckBox1, &Control_Panel->EditRov, &Control_Panel->Button1};
  QWidget* current = platform::qt::PeerOf(*expected[0]);
  for (std::size_t i = 1; i < std::size(expected); ++i) {
    do current = current->nextInFocusChain();
    while (current->focusPolicy() == Qt::NoFocus || !current->isVisible());
    EXPECT_EQ(current, platform::qt::PeerOf(*expected[i])) << "step " << i;
  }
}

TEST_F(WindowTest, StartOnDefaultsDrawsTheRenderersPicture) {
  ClickStart();
  EXPECT_TRUE(PlaneEquals(Golden("default.png")));
}

// Return and the keypad's Enter press a focused button as Space does.
TEST_F(WindowTest, EnterOnTheFocusedStartDraws) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(QTest::toString(key));
    Draw2D->FillPlane(graph2d::kIndexWhite);
    QPushButton* start = Peer<QPushButton>(Control_Panel->Button1);
    start->setFocus();
    QTest::keyClick(start, key);
    EXPECT_TRUE(PlaneEquals(Golden("default.png")));
  }
}

// The boxes keep texts of any length, pasted or set by the program.
TEST_F(WindowTest, EditBoxesTakeTextsOfAnyLength) {
  const QString long_text = QStringLiteral("x+").repeated(60000) + QStringLiteral("y");
  QLineEdit* equation = Peer<QLineEdit>(Control_Panel->EditRov);
  equation->selectAll();
  QApplication::clipboard()->setText(long_text);
  QTest::keyClick(equation, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Control_Panel->EditRov.Text().size(), std::size_t(long_text.size()));
  const std::string long_range = "1" + std::string(70000, '0');
  Control_Panel->EditX2.SetText(long_range);
  EXPECT_EQ(Peer<QLineEdit>(Control_Panel->EditX2)->text().size(), qsizetype(long_range.size()));
}

// Closes every error box as soon as it is up, while it lives.
class TErrorBoxCloser {
 public:
  TErrorBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    timer_.start(0);
  }

 private:
  QTimer timer_;
};

// A pasted or dropped text keeps its first line only: the box shows what Start reads.
TEST_F(WindowTest, PastedTextKeepsItsFirstLine) {
  const TErrorBoxCloser closer;  // for what a text with its line break would draw
  QLineEdit* x2 = Peer<QLineEdit>(Control_Panel->EditX2);
  QLineEdit* equation = Peer<QLineEdit>(Control_Panel->EditRov);
  // The ways a text arrives whole; each replaces what the box holds.
  const std::pair<const char*, std::function<void(QLineEdit*, const QString&)>> ways[] = {
      {"Ctrl+V",
       [](QLineEdit* box, const QString& text) {
         QApplication::clipboard()->setText(text);
         box->selectAll();
         QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"the context menu's Paste",
       [](QLineEdit* box, const QString& text) {
         QApplication::clipboard()->setText(text);
         box->selectAll();
         QTimer::singleShot(0, [] {
           QWidget* menu = QApplication::activePopupWidget();
           ASSERT_NE(menu, nullptr);
           QAction* paste = platform::qt::TLineEdit::PasteAction(*menu);
           ASSERT_NE(paste, nullptr);
           paste->trigger();
           menu->close();
         });
         QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 box->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(box, &event);
         QApplication::processEvents();
       }},
      {"a drop",
       [](QLineEdit* box, const QString& text) {
         box->clear();
         QMimeData dropped;
         dropped.setText(text);
         QDropEvent event(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, {});
         // Straight to the box: outside a drag that Qt runs, the application would not route it.
         static_cast<QObject*>(box)->event(&event);
       }},
  };
  const struct {
    QLineEdit* box;
    const char* pasted;
    const char* kept;
  } cases[] = {
      {x2, "1.5\n", "1.5"},
      {x2, "2.5\r\n7", "2.5"},
      {x2,
       "3\u2028"
       "4",
       "3"},
      {x2, "\n9", ""},
      {equation, "x*y-1\n", "x*y-1"},
  };
  for (const auto& [way, paste] : ways)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way) + ": " + c.pasted);
      paste(c.box, QString::fromUtf8(c.pasted));
      EXPECT_EQ(c.box->text(), QString::fromUtf8(c.kept));
      ClickStart();
      if (c.box == x2)
        EXPECT_EQ(Draw2D->X2, platform::Val(c.kept));
      else
        EXPECT_EQ(controlpanel::EquationText, c.kept);
    }
}

TEST_F(WindowTest, TypedInputsReachTheScan) {
  Type(Control_Panel->EditRov, QStringLiteral("x^2+y^2-1"));
  Type(Control_Panel->EditX1, QStringLiteral("-1,5"));  // the range box reads this as 1
  Type(Control_Panel->EditX2, QStringLiteral("3"));
  QTest::mouseClick(Peer<QCheckBox>(Control_Panel->CheckBox1), Qt::LeftButton);
  ClickStart();
  EXPECT_EQ(controlpanel::EquationText, "x^2+y^2-1");
  EXPECT_EQ(Draw2D->X1, 1.0);  // the range box keeps the digits before the comma, no sign
  EXPECT_EQ(Draw2D->X2, 3.0);
  EXPECT_FALSE(Control_Panel->CheckBox1.Checked());
}

// A range box that its rules read other than as typed shows, after Start, the value it was read
// as: a tint and a tip on the box, until the text is edited. A box read as typed shows neither.
TEST_F(WindowTest, RangeBoxesNotReadAsTypedShowTheirValue) {
  const struct {
    const char* text;
    const char* read_as;  // empty: read as typed
  } cases[] = {{"-2 ", "2"}, {"1,5", "1"}, {"abc", "0"}, {"", "0"}, {"1.5", ""}, {" 1e0", ""}};
  QLineEdit* box = Peer<QLineEdit>(Control_Panel->EditX2);
  const QColor plain = box->palette().color(QPalette::Base);
  const QColor tint(platform::kReadAsTint.rgbRed, platform::kReadAsTint.rgbGreen,
                    platform::kReadAsTint.rgbBlue);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    Type(Control_Panel->EditX2, QString::fromUtf8(c.text));
    ClickStart();
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << "the text is kept as typed";
    EXPECT_EQ(Control_Panel->EditX2.ReadAs(), c.read_as);
    const bool noted = *c.read_as != '\0';
    EXPECT_EQ(box->palette().color(QPalette::Base), noted ? tint : plain);
    EXPECT_EQ(box->toolTip().toStdString(), noted ? platform::ReadAsTip(c.read_as) : "");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Space);  // an edit: the note no longer describes the text
    EXPECT_EQ(box->palette().color(QPalette::Base), plain);
    EXPECT_TRUE(box->toolTip().isEmpty());
  }
}

// Runs action once the next modal box is up, then closes it with its OK button.
void OnNextErrorBox(std::function<void(QMessageBox*)> inspect) {
  QTimer::singleShot(0, [inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    inspect(box);
    box->button(QMessageBox::Ok)->click();
  });
}

TEST_F(WindowTest, CompileErrorShowsErrorBoxAfterAxesAndProgressMark) {
  Type(Control_Panel->EditRov, QStringLiteral("(x"));
  bool shown = false;
  OnNextErrorBox([&shown](QMessageBox* box) {
    shown = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(box->text(), QStringLiteral("Chybny vyraz"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->buttons().size(), 1);
  });
  ClickStart();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(PlaneEquals(Golden("compile-error.png")));
}

// The box shows the engine's text in the user's language: the same drawing, the English text.
TEST_F(WindowTest, ErrorBoxShowsTheMessageInTheUsersLanguage) {
  const platform::TLanguage before = platform::MessageLanguage();
  platform::SetMessageLanguage(platform::TLanguage::English);
  Type(Control_Panel->EditRov, QStringLiteral("(x"));
  QString text;
  OnNextErrorBox([&text](QMessageBox* box) { text = box->text(); });
  ClickStart();
  platform::SetMessageLanguage(before);
  EXPECT_EQ(text, QStringLiteral("Invalid expression"));
  EXPECT_TRUE(PlaneEquals(Golden("compile-error.png")));
}

TEST_F(WindowTest, FaultShowsItsTextAndTheProgramGoesOn) {
  Type(Control_Panel->EditX2, QStringLiteral("-2"));
  bool shown = false;
  OnNextErrorBox([&shown](QMessageBox* box) {
    shown = true;
    EXPECT_EQ(box->text(), QStringLiteral("Floating point division by zero"));
  });
  ClickStart();
  EXPECT_TRUE(shown);
  SetDefaults();
  ClickStart();
  EXPECT_TRUE(PlaneEquals(Golden("default.png")));
}

TEST_F(WindowTest, StartDuringScanRestartsAndTheInterruptedScanEndsAfterIt) {
  // The outer scan draws a circle; from inside it the inputs change to the defaults and
  // Start is pressed again. The inner scan redraws everything and the outer then stops.
  Type(Control_Panel->EditRov, QStringLiteral("x^2+y^2-1"));
  int nested_starts = 0;
  QTimer::singleShot(0, [&nested_starts] {
    ++nested_starts;
    SetDefaults();
    ClickStart();
  });
  ClickStart();
  EXPECT_EQ(nested_starts, 1);
  EXPECT_TRUE(PlaneEquals(Golden("default.png")));
}

// However a Start ends, the plane on the screen shows the bitmap as that Start left it: each
// case first puts a circle on the screen, so a screen that kept its old copy shows it.
TEST_F(WindowTest, TheScreenShowsTheBitmapHoweverAStartEnds) {
  const struct {
    const char* how;
    const char* equation;
    const char* x1;
    const char* x2;
    bool nested;  // the case's Start is pressed during the circle's drawing
  } cases[] = {
      {"the drawing ends", "x*y-1", "-2", "1.5", false},
      {"an error box", "(x", "-2", "1.5", false},
      {"a fault before anything is drawn", "x^2+y^2-1", "1", "1", false},
      {"a nested Start that ends in a fault", "x^2+y^2-1", "1", "1", true},
      {"a nested Start that draws", "x*y-1", "-2", "1.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SetDefaults();
    Type(Control_Panel->EditRov, QStringLiteral("x^2+y^2-1"));
    const auto type_case = [&c] {
      Type(Control_Panel->EditRov, QString::fromUtf8(c.equation));
      Type(Control_Panel->EditX1, QString::fromUtf8(c.x1));
      Type(Control_Panel->EditX2, QString::fromUtf8(c.x2));
    };
    const TErrorBoxCloser closer;
    if (c.nested) {
      QTimer::singleShot(0, [&type_case] {
        type_case();
        ClickStart();
      });
      ClickStart();
    } else {
      ClickStart();
      ASSERT_TRUE(paneldriver::ScreenShowsBitmap()) << "the circle";
      type_case();
      ClickStart();
    }
    EXPECT_TRUE(paneldriver::ScreenShowsBitmap());
  }
}

TEST_F(WindowTest, ClosingThePanelOnlyHidesIt) {
  QWidget* panel = platform::qt::PeerOf(*Control_Panel);
  panel->close();
  QApplication::processEvents();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(Control_Panel->Visible());
  EXPECT_TRUE(platform::qt::PeerOf(*Draw2D)->isVisible());
  // Start still works from code, and the plane draws.
  ClickStart();
  EXPECT_TRUE(PlaneEquals(Golden("default.png")));
  Control_Panel->SetVisible(true);
}

// Waiting for a long computation, the program lets events through now and then; a Start
// clicked then waits for the program's next round of event handling, so that nothing the
// computation reads changes under it.
TEST_F(WindowTest, StartClickedWhileBusyWaitsForTheNextRoundOfEvents) {
  Type(Control_Panel->EditRov, QStringLiteral("x^2+y^2-1"));
  controlpanel::EquationText.clear();
  bool events_ran = false;
  QTimer::singleShot(0, [&events_ran] {
    events_ran = true;
    ClickStart();
  });
  platform::Application->Backend().ProcessMessagesWhileBusy();  // as a scan waiting does
  EXPECT_TRUE(events_ran);                                      // the click arrived,
  EXPECT_EQ(controlpanel::EquationText, "");                    // but Start has not run yet
  platform::Application->ProcessMessages();                     // the scan's next round
  EXPECT_EQ(controlpanel::EquationText, "x^2+y^2-1");
  EXPECT_TRUE(PlaneEquals(Golden("unit-circle-default-window.png")));
}

// A drawing that takes its time shows the busy cursor over the windows; a Start clicked while
// the program waits for a computation shows in the plane's title that it waits, and runs at
// the next round of events. Both signs go when the drawing ends. The drawing is made slow, and
// the wait for a computation made, by the test itself, from the drawing's first round.
TEST_F(WindowTest, ALongDrawingShowsTheBusyCursorAndWhatWaitsForIt) {
  QWidget* plane = platform::qt::PeerOf(*Draw2D);
  bool checked = false;
  QTimer::singleShot(0, [&checked, plane] {
    checked = true;
    QThread::msleep(platform::kBusyCursorDelayMs + 50);
    QTimer::singleShot(0, [] {
      Type(Control_Panel->EditRov, QStringLiteral("x*y-1"));
      ClickStart();
    });
    platform::Application->Backend().ProcessMessagesWhileBusy();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(plane->windowTitle(),
              QStringLiteral("Implicit Curve f(x,y)=0 (waiting for the column to finish)"));
    EXPECT_NE(controlpanel::EquationText, "x*y-1") << "the Start did not wait";
  });
  ClickStart();
  EXPECT_TRUE(checked);
  EXPECT_EQ(controlpanel::EquationText, "x*y-1");
  EXPECT_EQ(plane->windowTitle(), QStringLiteral("Implicit Curve f(x,y)=0"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Over x and y from -1 to 1, the whole power of x costs all its 2^31 multiplications in the
// column where x lies within rounding of 1: the drawing looks done after a moment, and that
// last column takes minutes. The columns before it are quick.
constexpr char kSlowColumnEquation[] = "x^2147483647-y";
constexpr double kSlowColumnX = 0.99;
// Once the drawing has reached the slow column, long enough for its evaluation to be under way.
constexpr int kIntoTheSlowColumnMs = 300;
// The aim from a click to the next drawing's first column (or the program's end) is 0.5 s; the
// tests allow several times that on a busy machine and print what they measured.
constexpr qint64 kSupersedeBoundMs = 3000;

void TypeSlowColumnDrawing() {
  Type(Control_Panel->EditRov, QString::fromLatin1(kSlowColumnEquation));
  for (platform::TEdit* box : {&Control_Panel->EditX1, &Control_Panel->EditY1})
    Type(*box, QStringLiteral("-1"));
  for (platform::TEdit* box : {&Control_Panel->EditX2, &Control_Panel->EditY2})
    Type(*box, QStringLiteral("1"));
}

// Runs action once, from the events the drawing lets through, when it has been inside the slow
// column for a moment.
void WhenInTheSlowColumn(std::function<void()> action) {
  auto* timer = new QTimer;
  auto reached = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, [timer, reached, action] {
    if (!(Draw2D->X > kSlowColumnX)) return;
    if (!reached->isValid()) reached->start();
    if (reached->elapsed() < kIntoTheSlowColumnMs) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start(5);
}

// A Start (or a zoom, which presses Start) clicked while one long evaluation holds up the
// drawing abandons the rest of that drawing at once, without its error box, and draws anew; the
// picture is the one a Start on its own draws.
TEST_F(WindowTest, AStartDuringALongEvaluationAbandonsTheDrawingAtOnce) {
  int boxes = 0;
  QTimer box_closer;
  QObject::connect(&box_closer, &QTimer::timeout, [&boxes] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++boxes;
      box->close();
    }
  });
  box_closer.start(0);
  TypeSlowColumnDrawing();
  QElapsedTimer clicked;
  qint64 first_column_ms = -1;
  // The new drawing reads its equation as it begins, and first lets events through at the end
  // of its first column.
  QTimer first_column;
  QObject::connect(&first_column, &QTimer::timeout, [&] {
    if (clicked.isValid() && first_column_ms < 0 && controlpanel::EquationText == "x*y-1")
      first_column_ms = clicked.elapsed();
  });
  first_column.start(0);
  WhenInTheSlowColumn([&clicked] {
    Type(Control_Panel->EditRov, QStringLiteral("x*y-1"));
    clicked.start();
    ClickStart();
  });
  QElapsedTimer whole;
  whole.start();
  ClickStart();
  const qint64 all_done_ms = clicked.isValid() ? clicked.elapsed() : -1;
  std::printf(
      "slow column, Start: first column of the new drawing %lld ms after the click, "
      "its end %lld ms after (the first Start ran %lld ms)\n",
      static_cast<long long>(first_column_ms), static_cast<long long>(all_done_ms),
      static_cast<long long>(whole.elapsed()));
  ASSERT_TRUE(clicked.isValid()) << "the drawing never reached its slow column";
  EXPECT_GE(first_column_ms, 0);
  EXPECT_LT(first_column_ms, kSupersedeBoundMs);
  EXPECT_EQ(boxes, 0) << "the abandoned drawing showed a box";
  EXPECT_EQ(controlpanel::EquationText, "x*y-1");
  const platform::TBitmap& bitmap = *Draw2D->Image1.Picture.Bitmap();
  std::vector<std::vector<std::uint8_t>> rows;
  for (int row = 0; row < bitmap.Height(); ++row)
    rows.emplace_back(bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  ClickStart();  // the same inputs, drawn without interruption
  for (int row = 0; row < bitmap.Height(); ++row)
    ASSERT_TRUE(std::equal(rows[row].begin(), rows[row].end(), bitmap.ScanLine(row)))
        << "row " << row;
}

TEST(WindowExitTest, ExitDuringScanEndsTheProcessWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A slow equation: thousands of multiplications per point keep the scan going
        // long after Exit is clicked from its first round of event handling.
        Type(Control_Panel->EditRov, QStringLiteral("(1+x/1000000000)^5000-y"));
        QTimer::singleShot(0, [] {
          QTest::mouseClick(Peer<QPushButton>(Control_Panel->Button2), Qt::LeftButton);
        });
        ClickStart();
        std::_Exit(3);  // the scan ran to its end: Exit was not honoured
      },
      ::testing::ExitedWithCode(0), "");
}

// A power with a huge exponent and a base close to 1 costs seconds per point, and a column
// holds hundreds of them; Exit must still end the program at once.
TEST(WindowExitTest, ExitDuringALongEvaluationEndsTheProcessWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Type(Control_Panel->EditRov, QStringLiteral("(1+x/1000000000000)^2000000000-y"));
        QTimer::singleShot(100, [] {
          QTest::mouseClick(Peer<QPushButton>(Control_Panel->Button2), Qt::LeftButton);
        });
        ClickStart();
        std::_Exit(3);  // the drawing ended: Exit was not honoured during it
      },
      ::testing::ExitedWithCode(0), "");
}

// Closing the plane while a scan runs between its columns is only recorded: the scan draws to its
// end, and then the event loop ends. (ctest runs every test in a process of its own.) The scan
// runs without its speed-up, so that it never waits inside an evaluation, where a close would
// end it at once (the next test).
TEST(WindowCloseTest, ClosingThePlaneDuringScanEndsTheProgramAfterTheScan) {
  SetDefaults();
  Control_Panel->ScanThreads = 0;
  bool closed_during_scan = false;
  int shown_after_close = 0;
  QTimer::singleShot(0, [&closed_during_scan, &shown_after_close] {
    QTimer::singleShot(0, [&closed_during_scan, &shown_after_close] {
      closed_during_scan = true;
      QWidget* plane = platform::qt::PeerOf(*Draw2D);
      plane->close();
      EXPECT_EQ(plane->windowTitle(),
                QStringLiteral("Implicit Curve f(x,y)=0 (closing when the drawing ends)"));
      // The plane stays on screen while the scan draws on.
      QTimer::singleShot(0,
                         [plane, &shown_after_close] { shown_after_close += plane->isVisible(); });
      shown_after_close += plane->isVisible();
    });
    ClickStart();
  });
  QTimer::singleShot(20000, [] { QCoreApplication::exit(7); });  // a guard, never expected
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(closed_during_scan);
  EXPECT_EQ(shown_after_close, 2);
  EXPECT_FALSE(platform::qt::PeerOf(*Draw2D)->isVisible());
  EXPECT_TRUE(PlaneEquals(Golden("default.png")));
}

// Closing the plane while one long evaluation holds up the drawing ends the program at once,
// with no box: a closing program shows nothing of what is left.
TEST(WindowCloseTest, ClosingThePlaneDuringALongEvaluationEndsTheProgramAtOnce) {
  TypeSlowColumnDrawing();
  QElapsedTimer closed;
  int boxes = 0;
  QTimer box_closer;
  QObject::connect(&box_closer, &QTimer::timeout, [&boxes] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++boxes;
      box->close();
    }
  });
  box_closer.start(0);
  WhenInTheSlowColumn([&closed] {
    closed.start();
    platform::qt::PeerOf(*Draw2D)->close();
  });
  QTimer::singleShot(0, [] { ClickStart(); });
  QTimer::singleShot(60000, [] { QCoreApplication::exit(7); });  // a guard, never expected
  EXPECT_EQ(QApplication::exec(), 0);
  ASSERT_TRUE(closed.isValid()) << "the drawing never reached its slow column";
  const qint64 ended_ms = closed.elapsed();
  std::printf("slow column, close: the event loop ended %lld ms after the close\n",
              static_cast<long long>(ended_ms));
  EXPECT_LT(ended_ms, kSupersedeBoundMs);
  EXPECT_EQ(boxes, 0);
  EXPECT_FALSE(platform::qt::PeerOf(*Draw2D)->isVisible());
}

// In a Wayland session with XWayland the windows run as X11 clients so that they open where
// the layout places them; a plugin the user chose stands.
TEST(WindowSystemTest, XWaylandIsChosenOnlyWhereItExistsAndNothingElseWasAsked) {
  struct TCase {
    const char* wayland_display;
    const char* display;
    const char* qt_qpa_platform;
    const char* chosen;
  };
  const TCase cases[] = {
      {"wayland-0", ":0", nullptr, "xcb"},   // Wayland with XWayland
      {"wayland-0", ":0", "", "xcb"},        // an empty setting is no choice
      {"wayland-0", nullptr, nullptr, ""},   // no XWayland: native, Qt's choice
      {"wayland-0", "", nullptr, ""},        //
      {"wayland-0", ":0", "wayland", ""},    // the user's choice stands
      {"wayland-0", ":0", "offscreen", ""},  //
      {nullptr, ":0", nullptr, ""},          // X11 session: Qt picks xcb itself
      {"", ":0", nullptr, ""},               //
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.wayland_display ? c.wayland_display : "(unset)") + " " +
                 (c.display ? c.display : "(unset)") + " " +
                 (c.qt_qpa_platform ? c.qt_qpa_platform : "(unset)"));
    EXPECT_EQ(platform::qt::ChosenPlatform(c.wayland_display, c.display, c.qt_qpa_platform),
              c.chosen);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  paneldriver::CreateWindows();
  return RUN_ALL_TESTS();
}
