// Hostile inputs and the edges of the number range: every one ends in a definite outcome, in
// bounded time, without a crash. Cases the fuzzers found are marked as such.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "Graph2d_256_2005.h"
#include "Render.h"

namespace {

using controlpanel::TPanelInputs;
using graph2d::Draw2D;
using graph2d::kIndexRed;
using graph2d::kIndexWhite;

constexpr int kSide = 500;

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// What an equation of one typed byte comes to: a compiler text, an evaluator text, or a
// value. Digits are constants and the eight variable letters read the plane; a lone operator
// compiles to a program without operands; every other byte is refused by the encoder.
struct TByteOutcome {
  std::string_view message;
  double value = 0.0;
};

TByteOutcome ExpectedForByte(int byte, double x, double y) {
  const char c = char(byte);
  if (c >= '0' && c <= '9') return {"", double(c - '0')};
  if (c == 'x' || c == 'X') return {"", x};
  if (c == 'y' || c == 'Y') return {"", y};
  if (std::string_view("kKnNrRsStTzZ").find(c) != std::string_view::npos) return {"", 0.0};
  if (std::string_view("+-*/^").find(c) != std::string_view::npos)
    return {graph2d::kEvalBadExpression};
  return {graph2d::kBadExpression};
}

TEST(RobustnessEngineTest, EveryByteAsAOneCharacterEquation) {
  graph2d::TDraw2D plane;
  plane.X = 2.5;
  plane.Y = -4.0;
  for (int byte = 0; byte <= 255; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string text(1, char(byte));
    graph2d::TPostfixProgram program;
    std::string message;
    plane.CompilePostfix(text, message, program);
    const double value = plane.EvaluatePostfix(program, message);
    const TByteOutcome expected = ExpectedForByte(byte, plane.X, plane.Y);
    EXPECT_EQ(message, expected.message);
    if (expected.message.empty()) {
      EXPECT_EQ(value, expected.value);
    }
  }
}

// Labels near an edge are partly or wholly outside the bitmap. Found by the scan fuzzer: a
// label cell wholly beyond the right edge was filled with a negative width, which wrote far
// outside the bitmap (a crash in the program for x from -2 to -0.01 with axes).
TEST(RobustnessCanvasTest, TextWhollyOutsideTheBitmapWritesNothing) {
  struct TCase {
    int x, y;
  };
  const TCase cases[] = {
      {kSide, 10}, {kSide + 7, 10}, {INT_MAX, 10}, {-1000, 10},   {INT_MIN, 10},
      {10, kSide}, {10, -1000},     {10, INT_MAX}, {10, INT_MIN}, {kSide + 7, -5},
  };
  graph2d::TDraw2D plane;
  plane.InitPlane(kSide, kSide);
  platform::TCanvas& canvas = plane.Image1.Canvas();
  canvas.Font.Color = platform::clRed;
  canvas.Brush.Color = platform::clRed;
  const platform::TBitmap& bitmap = *plane.Image1.Picture.Bitmap();
  for (const TCase& c : cases) {
    SCOPED_TRACE("text at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    canvas.TextOut(c.x, c.y, "*10");
    int painted = 0;
    for (int row = 0; row < kSide; ++row)
      for (int col = 0; col < kSide; ++col) painted += bitmap.ScanLine(row)[col] != kIndexWhite;
    EXPECT_EQ(painted, 0);
  }
}

struct TRun {
  std::vector<std::string> errors;
  std::vector<std::uint8_t> pixels;
};

platform::THeadlessBackend& Backend() {
  return static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
}

TRun Start(const TPanelInputs& inputs) {
  const headless::TRenderResult result = headless::RenderPlane(inputs);
  TRun run{Backend().Errors(), {}};
  for (int row = 0; row < result.bitmap->Height(); ++row)
    run.pixels.insert(run.pixels.end(), result.bitmap->ScanLine(row),
                      result.bitmap->ScanLine(row) + result.bitmap->Width());
  return run;
}

TPanelInputs Inputs(std::string equation, std::string x1 = "-2", std::string x2 = "1.5",
                    std::string y1 = "-2", std::string y2 = "1.5") {
  return {std::move(equation), std::move(x1), std::move(x2), std::move(y1), std::move(y2), true};
}

// The whole program, as Start runs it with the boxes filled in.
class RobustnessStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { headless::RenderPlane(Inputs("")); }
};

// Texts no keyboard would produce still go through the box and stop at the first evaluation
// with the compiler's text, leaving what any compile error leaves: axes and one progress mark.
TEST_F(RobustnessStartTest, MalformedEquationTextsStopAtTheFirstEvaluation) {
  struct TCase {
    const char* name;
    std::string equation;
    std::string_view error;
  };
  const TCase cases[] = {
      {"NUL inside", std::string("x\0+y", 4), graph2d::kBadExpression},
      {"NUL alone", std::string(1, '\0'), graph2d::kBadExpression},
      {"invalid UTF-8", "\xC3(x)+\xFF", graph2d::kBadExpression},
      {"UTF-8 letter", "x+\xC4\x8D", graph2d::kBadExpression},
      {"300 terms", "x" + Repeat("+x", 299), graph2d::kBadExpression},
      {"10,000 nested groups", Repeat("(", 10000) + "x" + Repeat(")", 10000),
       graph2d::kBadExpression},
      {"100,000 digits", Repeat("1", 100000), graph2d::kBadNumber},
  };
  const TRun compile_error = Start(Inputs("(x"));
  ASSERT_EQ(compile_error.errors, std::vector<std::string>{std::string(graph2d::kBadExpression)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Start(Inputs(c.equation));
    EXPECT_EQ(run.errors, std::vector<std::string>{std::string(c.error)});
    EXPECT_TRUE(run.pixels == compile_error.pixels);
  }
}

// A window a few units wide far from the origin, with axes: nothing may count its way out
// to the window (1e10 in steps of 0.1 is 1e11 turns), and an axis whose pixel lies beyond
// the 32-bit range is the invalid-operation fault. Either way Start ends at once.
TEST_F(RobustnessStartTest, NarrowWindowsFarFromTheOriginEndQuickly) {
  struct TCase {
    const char* name;
    TPanelInputs inputs;
    int x_axis_row;  // -1: no axis line drawn
  };
  const TCase cases[] = {
      // The x axis is drawn as a line alone, beyond the tick-index limit; the y axis at x = 0
      // lies 1.7e12 columns to the left.
      {"x near 1e10", Inputs("x+y", "1e10", "10000000003"), 214},
      // The x axis lies 5e9 rows below the window.
      {"y near 1e7", Inputs("x+y", "-2", "1.5", "1e7", "10000001"), -1},
      // The manual's example of a step too small: with the axes shown the y axis faults
      // before the scan could find the step.
      {"x near 1e16", Inputs("x+y", "1e16", "10000000000000002"), 214},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw2D->FillPlane(0);
    // Counting ticks one by one here would take minutes; the test run's time limit stops it.
    const TRun run = Start(c.inputs);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Invalid floating point operation"});
    for (int row = 0; row < kSide; ++row) {
      for (int col = 0; col < kSide; ++col) {
        const std::uint8_t expected = row == c.x_axis_row ? kIndexRed : kIndexWhite;
        ASSERT_EQ(run.pixels[std::size_t(row) * kSide + col], expected)
            << "at (" << col << ", " << row << ")";
      }
    }
  }
}

// Found by the scan fuzzer: with the y axis a few pixels beyond the right edge its labels lie
// wholly outside the plane, which once crashed the program. Now the drawing completes.
TEST_F(RobustnessStartTest, AxisLabelsBeyondTheRightEdgeAreClipped) {
  const std::string right_ends[] = {"-0.01", "-0.001"};
  for (const std::string& x2 : right_ends) {
    SCOPED_TRACE("x from -2 to " + x2);
    const TRun run = Start(Inputs("x^2+y^2-1", "-2", x2));
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  }
}

}  // namespace
