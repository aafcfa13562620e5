// The Start button end to end on the headless program: reading the panel, clearing, axes,
// the column-by-column scan with its progress mark, errors and faults, and Start or Exit
// pressed while a scan is handling its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "Render.h"

namespace controlpanel {
namespace {

using controlpanel::TPanelInputs;
using graph2d::Draw2D;
using graph2d::kIndexBlue;
using graph2d::kIndexRed;
using graph2d::kIndexWhite;

constexpr int kSide = 500;

// A copy of the plane's pixels, taken before the next Start overwrites them.
struct TPicture {
  std::vector<std::uint8_t> pixels;

  explicit TPicture(const platform::TBitmap& bitmap) {
    for (int row = 0; row < bitmap.Height(); ++row)
      pixels.insert(pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  }
  std::uint8_t At(int col, int row) const { return pixels[std::size_t(row) * kSide + col]; }
  int Count(std::uint8_t index) const {
    return int(std::count(pixels.begin(), pixels.end(), index));
  }
  std::set<int> ColumnsWith(std::uint8_t index) const {
    std::set<int> columns;
    for (int row = 0; row < kSide; ++row)
      for (int col = 0; col < kSide; ++col)
        if (At(col, row) == index) columns.insert(col);
    return columns;
  }
  // Columns whose progress mark is set: both top pixels red, or blue where the column's
  // curve points, plotted after its mark, meet the top edge.
  std::set<int> ProgressColumns() const {
    const auto marked = [](std::uint8_t index) {
      return index == kIndexRed || index == kIndexBlue;
    };
    std::set<int> columns;
    for (int col = 0; col < kSide; ++col)
      if (marked(At(col, 0)) && marked(At(col, 1))) columns.insert(col);
    return columns;
  }
};

std::set<int> Range(int first, int last) {
  std::set<int> columns;
  for (int col = first; col <= last; ++col) columns.insert(col);
  return columns;
}

struct TRun {
  std::vector<std::string> errors;
  TPicture picture;
};

platform::THeadlessBackend& Backend() {
  return static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
}

TRun Render(const TPanelInputs& inputs) {
  const headless::TRenderResult result = headless::RenderPlane(inputs);
  return {Backend().Errors(), TPicture(*result.bitmap)};
}

TPanelInputs Inputs(std::string equation, std::string x1 = "-2", std::string x2 = "1.5",
                    std::string y1 = "-2", std::string y2 = "1.5", bool axes = true) {
  return {std::move(equation), std::move(x1), std::move(x2), std::move(y1), std::move(y2), axes};
}

const std::vector<std::string> kNoErrors;

// The program is made once, as at start-up; every test presses Start on it again.
class ScanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { default_drawing_ = new TRun(Render({})); }
  static void TearDownTestSuite() {
    delete default_drawing_;
    default_drawing_ = nullptr;
  }
  void TearDown() override { Backend().OnProcessMessages = nullptr; }

  // Draws, counting the columns the scan hands out events after.
  static TRun RenderCountingColumns(const TPanelInputs& inputs, int& columns) {
    columns = 0;
    Backend().OnProcessMessages = [&columns] { ++columns; };
    TRun run = Render(inputs);
    Backend().OnProcessMessages = nullptr;
    return run;
  }

  static inline TRun* default_drawing_ = nullptr;
};

TEST_F(ScanTest, DefaultDrawingHasCurveAxesAndFullProgressLine) {
  int columns = 0;
  const TRun run = RenderCountingColumns({}, columns);
  EXPECT_EQ(run.errors, kNoErrors);
  EXPECT_GT(run.picture.Count(kIndexBlue), 500);
  EXPECT_EQ(run.picture.ProgressColumns(), Range(0, kSide - 1));
  // A point on each axis.
  EXPECT_EQ(run.picture.At(100, 214), kIndexRed);
  EXPECT_EQ(run.picture.At(286, 400), kIndexRed);
  // 500 columns from -2 to 1.5, or 501 when the running sum lands on 1.5 exactly.
  EXPECT_GE(columns, 500);
  EXPECT_LE(columns, 501);
}

// A zero is no sign change: over -250..250 the grid meets x = 0 exactly and nothing is
// marked, while over -2..1.5 the cells straddling 0 draw one vertical line.
TEST_F(ScanTest, ZeroIsNoSignChange) {
  const TRun exact = Render(Inputs("x", "-250", "250", "-2", "1.5", false));
  EXPECT_EQ(exact.errors, kNoErrors);
  EXPECT_EQ(exact.picture.Count(kIndexBlue), 0);

  const TRun straddled = Render(Inputs("x", "-2", "1.5", "-2", "1.5", false));
  EXPECT_EQ(straddled.errors, kNoErrors);
  EXPECT_EQ(straddled.picture.ColumnsWith(kIndexBlue), std::set<int>{285});
  for (int row = 1; row < kSide; ++row)
    EXPECT_EQ(straddled.picture.At(285, row), kIndexBlue) << "row " << row;
}

// The third corner of the first cell in the column at x = -1 lies at x = 0.
TEST_F(ScanTest, EvaluationErrorStopsInTheColumnWhereItArises) {
  const TRun run = Render(Inputs("1/x", "-250", "250", "-2", "1.5", false));
  EXPECT_EQ(run.errors, std::vector<std::string>{"Dělení nulou"});
  EXPECT_EQ(run.picture.ProgressColumns(), Range(0, 249));
  EXPECT_EQ(run.picture.Count(kIndexBlue), 0);
  EXPECT_EQ(run.picture.Count(kIndexRed), 2 * 250);
}

// Without axes a reversed range is scanned: reversed x gives one column, at pixel column 0;
// reversed y one row per column, at row 500, outside the image.
TEST_F(ScanTest, ReversedRangesWithoutAxes) {
  const TRun reversed_x = Render(Inputs("y", "1.5", "-2", "-2", "1.5", false));
  EXPECT_EQ(reversed_x.errors, kNoErrors);
  EXPECT_EQ(reversed_x.picture.ProgressColumns(), std::set<int>{0});
  EXPECT_EQ(reversed_x.picture.ColumnsWith(kIndexRed), std::set<int>{0});
  EXPECT_EQ(reversed_x.picture.ColumnsWith(kIndexBlue), std::set<int>{0});

  const TRun reversed_y = Render(Inputs("x", "-2", "1.5", "1.5", "-2", false));
  EXPECT_EQ(reversed_y.errors, kNoErrors);
  EXPECT_EQ(reversed_y.picture.Count(kIndexBlue), 0);
  EXPECT_EQ(reversed_y.picture.ProgressColumns(), Range(0, kSide - 1));
}

// Faults raised before the scan: the error box shows the platform's text and no column is
// scanned. Equal ends fail in the window, before the axes; a reversed range fails in its
// axis, after its line.
TEST_F(ScanTest, FaultsBeforeTheScan) {
  struct TCase {
    const char* name;
    TPanelInputs inputs;
    bool plane_white;
  };
  const TCase cases[] = {
      {"reversed x", Inputs("x+y", "1.5", "-2"), false},
      {"reversed y", Inputs("x+y", "-2", "1.5", "1.5", "-2"), false},
      {"equal x ends", Inputs("x+y", "1", "1"), true},
      {"equal y ends", Inputs("x+y", "-2", "1.5", "1", "1"), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw2D->FillPlane(kIndexBlue);  // something on the plane, to see whether it is cleared
    const TRun run = Render(c.inputs);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Floating point division by zero"});
    EXPECT_EQ(run.picture.Count(kIndexBlue), 0);
    EXPECT_EQ(run.picture.At(0, 0), kIndexWhite) << "a progress mark was drawn";
    if (c.plane_white) {
      EXPECT_EQ(run.picture.Count(kIndexWhite), kSide * kSide);
    }
  }
}

// A compile error surfaces at the first evaluation: cleared plane, axes, and the first
// column's progress mark.
TEST_F(ScanTest, CompileErrorLeavesAxesAndFirstProgressMark) {
  const TRun run = Render(Inputs("(x"));
  EXPECT_EQ(run.errors, std::vector<std::string>{"Chybny vyraz"});

  graph2d::TDraw2D expected;
  expected.InitPlane(kSide, kSide);
  expected.SetWindow(-2, 1.5, -2, 1.5);
  expected.AxisX(-2, 1.5, 0, platform::clRed);
  expected.AxisY(-2, 1.5, 0, platform::clRed);
  expected.Image1.Canvas().SetPixel(0, 0, platform::clRed);
  expected.Image1.Canvas().SetPixel(0, 1, platform::clRed);
  EXPECT_TRUE(run.picture.pixels == TPicture(*expected.Image1.Picture.Bitmap()).pixels);
}

// A range too large for a double ends Start while reading the boxes: the plane keeps the
// picture it had, and the boxes read before the bad one have been stored.
TEST_F(ScanTest, RangeOverflowEndsStartBeforeClearing) {
  Draw2D->FillPlane(0);
  const TRun run = Render(Inputs("x+y", "-3", "2", "-1", "1e400"));
  EXPECT_EQ(run.errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(run.picture.Count(0), kSide * kSide);
  EXPECT_EQ(Draw2D->X1, -3);
  EXPECT_EQ(Draw2D->X2, 2);
  EXPECT_EQ(Draw2D->Y1, -1);

  const TRun first_box = Render(Inputs("x+y", "1e400"));
  EXPECT_EQ(first_box.errors, std::vector<std::string>{"Floating point overflow"});
}

TEST_F(ScanTest, ReadInputsConvertsTheRangeBoxes) {
  struct TCase {
    const char* x1;
    const char* x2;
    const char* y1;
    const char* y2;
    double X1, X2, Y1, Y2;
  };
  const TCase cases[] = {
      {"-2", "1.5", "-2", "1.5", -2, 1.5, -2, 1.5},
      {"  -2", "1,5", "1e2", "1e-2", -2, 1, 100, 0.01},
      {".5", "-2 ", "", "1.25x", 0.5, 2, 0, 125},
      {"3e+", "abc", "-", "+7", 3, 0, 0, 7},
  };
  TControl_Panel& panel = *Control_Panel;
  for (const TCase& c : cases) {
    panel.EditX1.SetText(c.x1);
    panel.EditX2.SetText(c.x2);
    panel.EditY1.SetText(c.y1);
    panel.EditY2.SetText(c.y2);
    panel.EditRov.SetText(" x + y ");
    panel.ReadInputs();
    EXPECT_EQ(Draw2D->X1, c.X1) << '"' << c.x1 << '"';
    EXPECT_EQ(Draw2D->X2, c.X2) << '"' << c.x2 << '"';
    EXPECT_EQ(Draw2D->Y1, c.Y1) << '"' << c.y1 << '"';
    EXPECT_EQ(Draw2D->Y2, c.Y2) << '"' << c.y2 << '"';
    EXPECT_EQ(EquationText, " x + y ");
  }
}

// '1,5' in a range box is 1, so the drawing is the one of x up to 1.
TEST_F(ScanTest, CommaInRangeBoxEndsTheNumber) {
  const TRun comma = Render(Inputs("x^2+y^2-1", "-2", "1,5"));
  const TRun one = Render(Inputs("x^2+y^2-1", "-2", "1"));
  EXPECT_EQ(comma.errors, kNoErrors);
  EXPECT_TRUE(comma.picture.pixels == one.picture.pixels);
}

// Near 1e16 the step of 0.004 no longer moves the running value: the scan reports it at
// once instead of going round for ever. (With axes, the other axis would lie far outside
// this narrow window and fault first.)
TEST_F(ScanTest, StepBelowResolutionStopsTheScan) {
  struct TCase {
    const char* name;
    TPanelInputs inputs;
  };
  const TCase cases[] = {
      {"x", Inputs("x+y", "1e16", "1.0000000000000002e16", "-2", "1.5", false)},
      {"y", Inputs("x+y", "-2", "1.5", "1e16", "1.0000000000000002e16", false)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Render(c.inputs);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Příliš malý krok"});
    EXPECT_EQ(run.picture.ProgressColumns(), std::set<int>{0});
  }
}

// Start pressed while the first column hands out its events runs a whole new drawing with
// the boxes as they are then; the interrupted scan finds X past its end and stops, so the
// result is the new drawing alone.
TEST_F(ScanTest, StartDuringScanRestartsTheDrawing) {
  struct TCase {
    const char* name;
    const char* typed_equation;  // into the box before the second Start
  };
  const TCase cases[] = {
      {"same inputs", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2"},
      {"new equation", "x^2+y^2-1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    Backend().OnProcessMessages = [&] {
      if (++calls != 1) return;
      Control_Panel->EditRov.SetText(c.typed_equation);
      Control_Panel->Button1.Click();
    };
    const TRun nested = Render({});
    Backend().OnProcessMessages = nullptr;

    int single_columns = 0;
    const TRun single = RenderCountingColumns(Inputs(c.typed_equation), single_columns);
    EXPECT_EQ(nested.errors, kNoErrors);
    EXPECT_TRUE(nested.picture.pixels == single.picture.pixels);
    // One column of the interrupted scan, then the whole new one.
    EXPECT_EQ(calls, 1 + single_columns);
  }
}

// A new scan that stops on an error leaves the interrupted one to carry on with its own
// equation from where the new one stopped, in the new window, wherever that window lies; a
// new scan that runs to its end leaves nothing for it to do. Either way the only error box is
// the new scan's, and the picture is the one the scan without its speed-up draws.
TEST_F(ScanTest, InterruptedScanCarriesOnWhereTheNestedScanStopped) {
  struct TWindow {
    const char* name;
    const char* low;
    const char* high;
    const char* middle;
  };
  const TWindow windows[] = {
      {"left of the interrupted window", "-10", "-6", "-8"},
      {"on it", "-2", "2", "0"},
      {"right of it", "6", "10", "8"},
  };
  struct TEnd {
    const char* name;
    std::string equation;  // $ stands for the middle of the window
    std::vector<std::string> errors;
  };
  const TEnd ends[] = {
      {"compile message", "(x", {"Chybny vyraz"}},
      {"evaluation message", "sqrt(($)-x)-y", {"Záporný argument odmocniny"}},
      {"fault", "exp((x-($))*1000)-y", {"Floating point overflow"}},
      {"to its end", "x-y", {}},
  };
  const TPanelInputs circle = Inputs("x^2+y^2-1", "-1.5", "1.5", "-1.5", "1.5");
  for (const TWindow& window : windows)
    for (const TEnd& end : ends) {
      SCOPED_TRACE(end.name + std::string(", ") + window.name);
      std::string equation = end.equation;
      if (const auto at = equation.find('$'); at != std::string::npos)
        equation.replace(at, 1, window.middle);
      const auto nested_start = [&](unsigned threads) {
        bool clicked = false;
        Backend().OnProcessMessages = [&] {
          if (clicked) return;
          clicked = true;
          Control_Panel->EditRov.SetText(equation);
          for (platform::TEdit* edit : {&Control_Panel->EditX1, &Control_Panel->EditY1})
            edit->SetText(window.low);
          for (platform::TEdit* edit : {&Control_Panel->EditX2, &Control_Panel->EditY2})
            edit->SetText(window.high);
          Control_Panel->Button1.Click();
        };
        const headless::TRenderResult result = headless::RenderPlane(circle, threads);
        Backend().OnProcessMessages = nullptr;
        return TRun{Backend().Errors(), TPicture(*result.bitmap)};
      };
      const TRun plain = nested_start(0);
      const TRun fast = nested_start(2);
      EXPECT_EQ(plain.errors, end.errors);
      EXPECT_EQ(fast.errors, end.errors);
      EXPECT_TRUE(fast.picture.pixels == plain.picture.pixels);
    }
}

// A user who keeps pressing Start cannot nest scans without end: the deepest scan ignores
// the click and runs out, and then each one above it ends.
TEST_F(ScanTest, NestedScansAreBounded) {
  int depth = 0, deepest = 0;
  Backend().OnProcessMessages = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    Control_Panel->Button1.Click();
    --depth;
  };
  const TRun run = Render({});
  Backend().OnProcessMessages = nullptr;
  EXPECT_EQ(run.errors, kNoErrors);
  EXPECT_EQ(deepest, 8);
  EXPECT_TRUE(run.picture.pixels == default_drawing_->picture.pixels);
}

// Exit during a scan ends the program at once: no further column is scanned.
TEST_F(ScanTest, ExitDuringScanEndsTheProgramAtOnce) {
  Backend().OnProcessMessages = [] { Control_Panel->Button2.Click(); };
  try {
    headless::RenderPlane({});
    ADD_FAILURE() << "the program did not end";
  } catch (const platform::EHalt& halt) {
    EXPECT_EQ(halt.exit_code, 0);
  }
  Backend().OnProcessMessages = nullptr;
  EXPECT_FALSE(Draw2D->Visible());
  EXPECT_EQ(TPicture(*Draw2D->Image1.Picture.Bitmap()).ProgressColumns(), std::set<int>{0});
  Draw2D->SetVisible(true);
}

// Run as the windows run it, Exit is let through while one evaluation takes long: a power
// of two billion multiplications on the scan's thread, or a worker's block of a costly part
// on y alone. Ending unwinds the scan while workers still compute: they own what they use.
TEST_F(ScanTest, ExitDuringALongEvaluationEndsTheProgramAtOnce) {
  const char* const equations[] = {
      "(1+x/1000000000000)^2000000000-y",
      "(1+y/1000000000000)^3000000-x",
  };
  for (const char* equation : equations) {
    SCOPED_TRACE(equation);
    Backend().StaysLive = true;
    int polls = 0;
    Backend().OnProcessMessagesWhileBusy = [&polls] {
      ++polls;
      Control_Panel->Button2.Click();
    };
    try {
      headless::RenderPlane(Inputs(equation), 2);
      ADD_FAILURE() << "the program did not end";
    } catch (const platform::EHalt& halt) {
      EXPECT_EQ(halt.exit_code, 0);
    }
    Backend().StaysLive = false;
    Backend().OnProcessMessagesWhileBusy = nullptr;
    EXPECT_EQ(polls, 1);
    Draw2D->SetVisible(true);
  }
}

// A drawing that the user superseded (a Start waits, or the plane was closed) gives up at its
// next look at the events inside a long evaluation: no error box, no further column, on the
// scan's own thread or waiting for a worker's.
TEST_F(ScanTest, ASupersededScanEndsQuietlyInsideItsLongEvaluation) {
  for (const unsigned threads : {0u, 2u}) {
    SCOPED_TRACE(threads);
    Backend().StaysLive = true;
    int polls = 0;
    Backend().OnProcessMessagesWhileBusy = [&polls] {
      ++polls;
      Backend().Superseded = true;
    };
    const auto result = headless::RenderPlane(
        Inputs("(1+x/1000000000000)^2000000000-y", "-1", "1", "-1", "1", false), threads);
    const TRun run{Backend().Errors(), TPicture(*result.bitmap)};
    Backend().StaysLive = false;
    Backend().Superseded = false;
    Backend().OnProcessMessagesWhileBusy = nullptr;
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(run.errors, kNoErrors);
    EXPECT_EQ(run.picture.ProgressColumns(), std::set<int>{0}) << "it went on after the first";
  }
}

// Headless, nothing holds back a Start while the scan's thread is busy: one pressed inside a
// long evaluation cancels the workers of the scan it interrupts, which must then carry on
// without them, and the picture is the plain loop's.
TEST_F(ScanTest, StartWhileBusyCancelsTheInterruptedScansWorkers) {
  constexpr int kSmallPlane = 16;
  const TPanelInputs costly =
      Inputs("(1+x*y/1000000000000)^100000-1-x*y/10000000", "-1", "1", "-1", "1", false);
  const TRun plain = TRun{{}, TPicture(*headless::RenderPlane(costly, 0, kSmallPlane).bitmap)};
  Backend().StaysLive = true;
  int starts = 0;
  Backend().OnProcessMessagesWhileBusy = [&starts] {
    if (starts++ == 0) Control_Panel->Button1.Click();
  };
  const TRun fast =
      TRun{Backend().Errors(), TPicture(*headless::RenderPlane(costly, 3, kSmallPlane).bitmap)};
  Backend().StaysLive = false;
  Backend().OnProcessMessagesWhileBusy = nullptr;
  EXPECT_GE(starts, 1);
  EXPECT_EQ(fast.errors, kNoErrors);
  EXPECT_TRUE(fast.picture.pixels == plain.picture.pixels);
  Draw2D->InitPlane(kSide, kSide);
}

std::size_t ProcessThreads() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator());
}

// Start pressed again and again during a costly drawing, each new scan ending on an error at
// its first point while the workers had begun costly points ahead: the threads are the pool's,
// made once, and no work of an abandoned scan is left running.
TEST_F(ScanTest, ManyStartsKeepTheSameThreads) {
  constexpr int kStarts = 50;
  constexpr unsigned kThreads = 3;
  constexpr int kSmallPlane = 64;
  const TPanelInputs costly = Inputs("(x*y)^5000-1/2", "-1", "1", "-1", "1");
  headless::RenderPlane(costly, kThreads, kSmallPlane);  // the pool has its threads now
  const std::size_t before = ProcessThreads();
  int starts = 0;
  bool inside = false;
  Backend().OnProcessMessages = [&] {
    if (inside || starts == kStarts) return;
    inside = true;
    ++starts;
    Control_Panel->EditRov.SetText("1/(x+1)+(1+x*y/1000000000000)^300000000");
    Control_Panel->Button1.Click();
    Control_Panel->EditRov.SetText(costly.equation);
    inside = false;
  };
  const auto start = std::chrono::steady_clock::now();
  headless::RenderPlane(costly, kThreads, kSmallPlane);
  Backend().OnProcessMessages = nullptr;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(starts, kStarts);
  EXPECT_EQ(Backend().Errors().size(), std::size_t(kStarts));
  EXPECT_EQ(ProcessThreads(), before);
  RecordProperty("threads", std::to_string(ProcessThreads()));
  RecordProperty("seconds", std::to_string(took.count()));
  Draw2D->InitPlane(kSide, kSide);
}

}  // namespace
}  // namespace controlpanel
