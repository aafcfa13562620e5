// Whole drawings compared with golden pictures, palette index by palette index, together with
// the colour table and the error the drawing ended with.
//
// The pictures live in tests/golden and were made with implicit-curve-render and checked by
// eye. After a deliberate change to the drawing, run the tests once with UPDATE_GOLDEN=1 in
// the environment: each case then rewrites its picture instead of comparing, and passes.
// Look at the new pictures before committing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Graph2d_256_2005.h"
#include "PngFile.h"
#include "PngReader.h"
#include "Render.h"

namespace headless {
using controlpanel::TPanelInputs;
using platform::picture::WritePalettePng;
using tests::ReadPalettePng;
namespace {

bool UpdatingGolden() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

::testing::AssertionResult SamePicture(const platform::TBitmap& got,
                                       const platform::TBitmap& golden) {
  if (got.Width() != golden.Width() || got.Height() != golden.Height())
    return ::testing::AssertionFailure() << "size " << got.Width() << "x" << got.Height()
                                         << ", golden " << golden.Width() << "x" << golden.Height();
  for (int index = 0; index < 256; ++index) {
    if (got.ColorTable()[index] == golden.ColorTable()[index]) continue;
    return ::testing::AssertionFailure() << "colour table entry " << index << " differs";
  }
  int differing = 0;
  std::string first;
  for (int row = 0; row < got.Height(); ++row) {
    for (int col = 0; col < got.Width(); ++col) {
      const int g = got.ScanLine(row)[col], w = golden.ScanLine(row)[col];
      if (g == w) continue;
      if (differing++ == 0)
        first = "(" + std::to_string(col) + ", " + std::to_string(row) + ") is " +
                std::to_string(g) + ", golden " + std::to_string(w);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, first " << first;
}

TEST(GoldenTest, DrawingsMatchTheirPictures) {
  struct TCase {
    const char* file;
    TPanelInputs inputs;
    const char* error;
  };
  const TPanelInputs defaults;
  const auto relation = [](const char* text, const char* low, const char* high) {
    TPanelInputs inputs{text, low, high, low, high, true};
    inputs.relations = true;
    return inputs;
  };
  const TCase cases[] = {
      {"default.png", defaults, ""},
      {"unit-circle.png", {"x^2+y^2-1", "-1.5", "1.5", "-1.5", "1.5", true}, ""},
      {"waves-without-axes.png",
       {"sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", "-5", "5", "-5", "5", false},
       ""},
      {"compile-error.png", {"(x", "-2", "1.5", "-2", "1.5", true}, "Chybny vyraz"},
      // Stops where the third corner of a cell reaches x = 0: the left half's progress only.
      {"reciprocal-stopped.png", {"1/x", "-250", "250", "-2", "1.5", true}, "Dělení nulou"},
      // Where X grows by 1 for a step of 0.6, the curve is drawn ahead of the column count, and
      // the progress mark of a later column covers it there.
      {"progress-over-a-curve-ahead.png",
       {"y-1.995", "4503599627370496", "4503599627370796", "-2", "2", false},
       ""},
      // Regions of `and` and `or` over white only, the axes showing through.
      {"relation-regions.png",
       relation("(x > 0 or y > 0) and x^2 + y^2 < 4 and y < 1 + |x|", "-3", "3"), ""},
      // Undefined halves satisfy nothing and stop nothing; >= marks its sign changes blue.
      {"relation-undefined.png", relation("y = sqrt(x) or y < ln(x) - 1 or y >= 1/x", "-2", "2"),
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(GOLDEN_DIR) + "/" + c.file;
    const TRenderResult result = RenderPlane(c.inputs);
    EXPECT_EQ(result.error, c.error);
    std::string io_error;
    if (UpdatingGolden()) {
      EXPECT_TRUE(WritePalettePng(*result.bitmap, path, io_error)) << io_error;
      continue;
    }
    platform::TBitmap golden;
    ASSERT_TRUE(ReadPalettePng(path, golden, io_error)) << path << ": " << io_error;
    EXPECT_TRUE(SamePicture(*result.bitmap, golden));
  }
}

// Another side draws the same window with one point per pixel: the step is the range over the
// side. Back at the program's own side the picture is the program's again.
TEST(GoldenTest, PlaneSideSetsPictureSizeAndStep) {
  const TPanelInputs defaults;
  for (const int side : {16, 333, graph2d::kPlaneSide}) {
    SCOPED_TRACE(side);
    const TRenderResult result = RenderPlane(defaults, {}, side);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.bitmap->Width(), side);
    EXPECT_EQ(result.bitmap->Height(), side);
    EXPECT_EQ(graph2d::Draw2D->DX, double(3.5L / side));
    EXPECT_EQ(graph2d::Draw2D->DY, double(3.5L / side));
  }
  platform::TBitmap golden;
  std::string io_error;
  ASSERT_TRUE(ReadPalettePng(std::string(GOLDEN_DIR) + "/default.png", golden, io_error));
  EXPECT_TRUE(SamePicture(*RenderPlane(defaults).bitmap, golden));
}

}  // namespace
}  // namespace headless
