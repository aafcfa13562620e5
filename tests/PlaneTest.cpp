// The plane's bitmap and colour table, the world-to-pixel mapping, point plotting, and the
// canvas lines that segments and axes are drawn with.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

using platform::clRed;
using platform::EFault;
using platform::TFaultKind;

// Checks a 500 by 500 plane from its palette up to its lines, by reading the bitmap's palette
// indices back. The fixture sets the image size and then the window, from which scale and shift
// follow; points and segments use these to turn world coordinates into pixels, and the canvas
// clips what falls outside. Most drawing tests finish with ExpectOnly, which looks at the whole
// bitmap and so also catches stray pixels. It expects white everywhere else, so tests that draw
// several cases refill the plane in between.
constexpr int kSide = 500;

// A rectangle of pixels, right and bottom exclusive; an empty one marks nothing.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int col, int row) const {
    return col >= left && col < right && row >= top && row < bottom;
  }
};

std::string Describe(const TRect& r) {
  // Prints inclusive ends: {10, 20, 15, 21} reads "columns 10..14, rows 20..20", and an empty
  // rectangle shows as 0..-1.
  return "columns " + std::to_string(r.left) + ".." + std::to_string(r.right - 1) + ", rows " +
         std::to_string(r.top) + ".." + std::to_string(r.bottom - 1);
}

// One fresh 500 by 500 plane per test, the default window of the panel already set.
class PlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bitmap size must be known before the window is set, because the scale is pixels per
    // unit: 500 / 3.5 = 142.857.
    plane_.InitPlane(kSide, kSide);
    plane_.SetWindow(-2, 1.5, -2, 1.5);
  }

  platform::TBitmap& Bitmap() { return *plane_.Image1.Picture.Bitmap(); }
  std::uint8_t At(int col, int row) { return Bitmap().ScanLine(row)[col]; }

  // Every pixel inside the rectangle holds the index and every pixel outside is still white.
  void ExpectOnly(const TRect& painted, std::uint8_t index) {
    // Counts the wrong pixels and describes just the first, so a bad fill gives one failure
    // instead of up to 250,000.
    int wrong = 0;
    std::string first;
    for (int row = 0; row < kSide; ++row) {
      for (int col = 0; col < kSide; ++col) {
        const std::uint8_t expected = painted.Contains(col, row) ? index : kIndexWhite;
        if (At(col, row) == expected) continue;
        if (wrong++ == 0)
          first = "(" + std::to_string(col) + ", " + std::to_string(row) + ") holds " +
                  std::to_string(At(col, row)) + ", expected " + std::to_string(expected);
      }
    }
    EXPECT_EQ(wrong, 0) << "painted should be " << Describe(painted) << "; first wrong pixel "
                        << first;
  }

  TDraw2D plane_;
};

TEST_F(PlaneTest, InitPlaneMakesWhiteEightBitBitmapOfTheGivenSize) {
  EXPECT_EQ(Bitmap().Width(), kSide);
  EXPECT_EQ(Bitmap().Height(), kSide);
  EXPECT_EQ(Bitmap().PixelFormat(), platform::TPixelFormat::pf8bit);
  EXPECT_EQ(plane_.Image1.Width, kSide);
  EXPECT_EQ(plane_.Image1.Height, kSide);
  EXPECT_TRUE(plane_.Visible());
  // With an empty rectangle the index plays no part: every pixel has to be white.
  ExpectOnly({}, kIndexWhite);
}

TEST_F(PlaneTest, ColourTableIsTheCubeThenWhite) {
  struct TCase {
    int index;
    std::uint8_t red, green, blue;
  };
  // The index is red + 6 * green + 36 * blue, with each level from 0 to 5 worth 51. So 43 = 1 + 6
  // + 36 is (51, 51, 51), and 214 = 4 + 30 + 180 is (204, 255, 255).
  const TCase cases[] = {
      {0, 0, 0, 0},   {1, 51, 0, 0},    {5, 255, 0, 0},   {6, 0, 51, 0},        {30, 0, 255, 0},
      {36, 0, 0, 51}, {43, 51, 51, 51}, {180, 0, 0, 255}, {214, 204, 255, 255},
  };
  const auto& table = Bitmap().ColorTable();
  for (const TCase& c : cases) {
    // TRGBQuad lists blue first, then green and red, hence the reversed order here.
    EXPECT_EQ(table[c.index], (platform::TRGBQuad{c.blue, c.green, c.red, 0}))
        << "entry " << c.index;
  }
  for (int index = 215; index <= 255; ++index) {
    EXPECT_EQ(table[index], (platform::TRGBQuad{255, 255, 255, 0})) << "entry " << index;
  }
}

TEST_F(PlaneTest, FillPlaneSetsEveryPixel) {
  for (const std::uint8_t index : {std::uint8_t{0}, kIndexBlue, kIndexWhite}) {
    plane_.FillPlane(index);
    ExpectOnly({0, 0, kSide, kSide}, index);
  }
}

TEST_F(PlaneTest, FillPlaneOfAnEmptyImageWritesNothing) {
  // Only right and bottom matter here, as the image's width and height: first no width, then no
  // height.
  const TRect image_sizes[] = {{0, 0, 0, kSide}, {0, 0, kSide, 0}};
  for (const TRect& size : image_sizes) {
    plane_.Image1.SetBounds(0, 0, size.right, size.bottom);
    plane_.FillPlane(0);
    // The bitmap itself is still 500 by 500 and white, so any pixel that was filled with black
    // would show.
    ExpectOnly({}, 0);
  }
}

TEST_F(PlaneTest, DefaultWindowScalesAndShifts) {
  EXPECT_EQ(plane_.ScaleX, 142.85714285714286);
  EXPECT_EQ(plane_.ScaleY, 142.85714285714286);
  // The shifts are the pixel position of the world's origin: 2 * 142.857 from the left edge and
  // 1.5 * 142.857 from the top.
  EXPECT_EQ(plane_.ShiftX, 285.7142857142857);
  EXPECT_EQ(plane_.ShiftY, 214.28571428571428);
}

// The window's left and top edges are inside the image, its right and bottom edges one past.
TEST_F(PlaneTest, PlotPointMapsAndClipsToTheImage) {
  struct TCase {
    double x, y;
    int col, row;
    bool drawn;
  };
  // Rows grow downwards while y grows upwards: (1, 1) gives column 285.71 + 142.86 = 428.57,
  // rounded to 429, and row 214.29 - 142.86 = 71.43, rounded to 71.
  const TCase cases[] = {
      {0, 0, 286, 214, true},     {-2, 1.5, 0, 0, true},     {1, 1, 429, 71, true},
      {-1, -1, 143, 357, true},   {-2, 0, 0, 214, true},     {0, 1.5, 286, 0, true},
      {1.5, -2, 500, 500, false}, {1.5, 0, 500, 214, false}, {0, -2, 286, 500, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("world (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    TPixelPoint pix;
    // ToPixel does not clip: it returns 500 for the right and bottom edges, and PlotPoint is what
    // leaves such a point out.
    plane_.ToPixel({c.x, c.y, 0}, pix);
    EXPECT_EQ(pix.Col, c.col);
    EXPECT_EQ(pix.Row, c.row);
    plane_.FillPlane(kIndexWhite);
    plane_.PlotPoint({c.x, c.y, 0}, kIndexBlue);
    ExpectOnly(c.drawn ? TRect{c.col, c.row, c.col + 1, c.row + 1} : TRect{}, kIndexBlue);
  }
}

// Halves round to the even neighbour, from the extended-precision value: 0.002 is stored a
// little above 0.002, which lifts 250.5 off its tie.
TEST_F(PlaneTest, PixelRoundsHalvesToEven) {
  plane_.SetWindow(-1, 1, -1, 1);
  ASSERT_EQ(plane_.ScaleX, 250);
  ASSERT_EQ(plane_.ShiftX, 250);
  struct TCase {
    double world;
    std::int32_t col, row;
  };
  // At 0.25 the column is 312.5, which goes to 312, and the row is 187.5, which goes to 188. For
  // 0.002 an exact tie would give 250 both times; the tiny excess makes it 251 and 249.
  const TCase cases[] = {
      {0.25, 312, 188},
      {0.75, 438, 62},
      {-0.25, 188, 312},
      {0.002, 251, 249},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(plane_.PixelX(c.world), c.col) << "x = " << c.world;
    EXPECT_EQ(plane_.PixelY(c.world), c.row) << "y = " << c.world;
  }
}

TEST_F(PlaneTest, OutOfRangePixelIsInvalidOperation) {
  plane_.SetWindow(-1, 1, -1, 1);
  // 1e7 * 250 is 2.5e9, beyond the largest 32-bit integer, 2147483647; the negative value goes
  // past the other end.
  for (const double world : {1e7, -1e7}) {
    try {
      (void)plane_.PixelX(world);
      // Without this line, a call that returned normally would let the test pass.
      ADD_FAILURE() << "no fault for x = " << world;
    } catch (const EFault& fault) {
      EXPECT_EQ(fault.Kind(), TFaultKind::InvalidOperation);
    }
  }
}

TEST_F(PlaneTest, SegmentsCoverTheirStartButNotTheirEnd) {
  // HorzLine and VertLine set only x and y of the two points. These marks are checked after both
  // calls to show that z was left alone.
  plane_.PointA.z = 7;
  plane_.PointB.z = 8;
  plane_.HorzLine(-2, 1.5, 0, clRed);
  // The end x = 1.5 falls on column 500, already outside, so leaving out the end pixel costs
  // nothing and the whole row is painted.
  ExpectOnly({0, 214, kSide, 215}, kIndexRed);
  EXPECT_EQ(plane_.PointA.x, -2);
  EXPECT_EQ(plane_.PointA.y, 0);
  EXPECT_EQ(plane_.PointB.x, 1.5);
  EXPECT_EQ(plane_.PointB.y, 0);

  plane_.FillPlane(kIndexWhite);
  // From row 500, just below the image, up to row 0, which is left out.
  plane_.VertLine(-2, 1.5, 0, clRed);
  ExpectOnly({286, 1, 287, kSide}, kIndexRed);
  EXPECT_EQ(plane_.PointA.x, 0);
  EXPECT_EQ(plane_.PointA.y, -2);
  EXPECT_EQ(plane_.PointB.x, 0);
  EXPECT_EQ(plane_.PointB.y, 1.5);
  EXPECT_EQ(plane_.PointA.z, 7);
  EXPECT_EQ(plane_.PointB.z, 8);
}

// A window of zero width or height is a division by zero; the field being computed and those
// after it keep their values.
TEST_F(PlaneTest, EmptyWindowIsDivisionByZero) {
  struct TCase {
    double x1, x2, y1, y2;
    // In the first case the width is zero, so ScaleX keeps its old value. In the second ScaleX has
    // already become 500 / 2 = 250 when the height fails.
    double scale_x_after;
  };
  const TCase cases[] = {
      {1, 1, -1, 1, 142.85714285714286},
      {-1, 1, 1, 1, 250},
  };
  for (const TCase& c : cases) {
    // Restores the default window, so each case starts from the values that are expected to
    // survive.
    plane_.SetWindow(-2, 1.5, -2, 1.5);
    try {
      plane_.SetWindow(c.x1, c.x2, c.y1, c.y2);
      ADD_FAILURE() << "no fault";
    } catch (const EFault& fault) {
      EXPECT_EQ(fault.Kind(), TFaultKind::DivisionByZero);
    }
    EXPECT_EQ(plane_.ScaleX, c.scale_x_after);
    EXPECT_EQ(plane_.ScaleY, 142.85714285714286);
    EXPECT_EQ(plane_.ShiftX, 285.7142857142857);
    EXPECT_EQ(plane_.ShiftY, 214.28571428571428);
  }
}

TEST_F(PlaneTest, LineToLeavesOutItsEndPixelAndClips) {
  struct TCase {
    int from_x, from_y, to_x, to_y;
    TRect painted;
  };
  // The pixel left out depends on the direction: from 10 to 15 paints columns 10 to 14, from 15 to
  // 10 paints 15 to 11. In the longest cases the distance between the ends does not fit in an int,
  // yet the visible part must be complete.
  const TCase cases[] = {
      {10, 20, 15, 20, {10, 20, 15, 21}},
      {15, 20, 10, 20, {11, 20, 16, 21}},
      {30, 5, 30, 9, {30, 5, 31, 9}},
      {30, 9, 30, 5, {30, 6, 31, 10}},
      {40, 40, 40, 40, {}},
      {499, 7, 0, 7, {1, 7, kSide, 8}},
      {-10, 3, 5, 3, {0, 3, 5, 4}},
      {0, 214, 500, 214, {0, 214, kSide, 215}},
      {-2000000000, 100, 2000000000, 100, {0, 100, kSide, 101}},
      {2000000000, 100, -2000000000, 100, {0, 100, kSide, 101}},
      {100, -2000000000, 100, 2000000000, {100, 0, 101, kSide}},
      {INT_MIN, 60, INT_MAX, 60, {0, 60, kSide, 61}},
      {70, INT_MAX, 70, INT_MIN, {70, 0, 71, kSide}},
      {-5, -5, 600, -5, {}},
      {10, 500, 10, 2000000000, {}},
  };
  platform::TCanvas& canvas = plane_.Image1.Canvas();
  canvas.Pen.Color = clRed;
  for (const TCase& c : cases) {
    SCOPED_TRACE("(" + std::to_string(c.from_x) + ", " + std::to_string(c.from_y) + ") to (" +
                 std::to_string(c.to_x) + ", " + std::to_string(c.to_y) + ")");
    plane_.FillPlane(kIndexWhite);
    canvas.MoveTo(c.from_x, c.from_y);
    canvas.LineTo(c.to_x, c.to_y);
    ExpectOnly(c.painted, kIndexRed);
  }
}

TEST_F(PlaneTest, LineToContinuesFromItsEnd) {
  platform::TCanvas& canvas = plane_.Image1.Canvas();
  canvas.Pen.Color = clRed;
  canvas.MoveTo(10, 10);
  canvas.LineTo(20, 10);
  // Starts at (20, 10), the pixel the first line left out, so the corner is painted by this second
  // line.
  canvas.LineTo(20, 15);
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 30; ++col) {
      const bool on_line =
          (row == 10 && col >= 10 && col < 20) || (col == 20 && row >= 10 && row < 15);
      EXPECT_EQ(At(col, row), on_line ? kIndexRed : kIndexWhite) << col << ", " << row;
    }
  }
}

TEST_F(PlaneTest, CanvasColoursMatchTheNearestEntry) {
  struct TCase {
    platform::TColor colour;
    std::optional<std::uint8_t> index;  // none: any white entry
  };
  // Each channel goes to its nearest multiple of 51: in (240, 20, 10), 240 is closer to 255 than
  // to 204, and 20 and 10 are closer to 0, which gives pure red.
  const TCase cases[] = {
      {platform::clRed, kIndexRed},
      {platform::clBlue, kIndexBlue},
      {platform::clBlack, 0},
      {platform::RGB(0, 255, 0), 30},
      {platform::RGB(240, 20, 10), kIndexRed},
      {platform::clWhite, std::nullopt},
  };
  const auto& table = Bitmap().ColorTable();
  for (const TCase& c : cases) {
    const std::uint8_t got = Bitmap().NearestIndex(c.colour);
    if (c.index) {
      EXPECT_EQ(got, *c.index) << "colour " << std::hex << c.colour;
    } else {
      // Several entries are white, so the colour found is compared and not its index.
      EXPECT_EQ(table[got], (platform::TRGBQuad{255, 255, 255, 0})) << "index " << int(got);
    }
  }
}

}  // namespace
}  // namespace graph2d
