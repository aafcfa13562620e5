// The pixels' convention (OpenSides.h): each pixel holds its square with the left and lower
// sides and without the right and upper ones. Lines through pixel corners and along pixel
// edges draw one pixel wide, as curves and as relations, and every pixel says what its
// half-open square holds: checked against a reckoning of its own, in integers, of where each
// line meets each square.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "Relation.h"
#include "RelationPicture.h"

namespace faithful {
namespace {

// The line a x + b y + k / 4 = 0 over a window of whole numbers.
struct TLine {
  std::string equation;
  std::int64_t a, b, k4;
  int x1, x2, y1, y2, side;
};

// Whether the line meets pixel (c, r)'s half-open square, in units of 1 / (8 side): there the
// square's corners and the line's value at them are whole numbers.
bool Meets(const TLine& l, int c, int r) {
  const std::int64_t n = 2 * std::int64_t(l.side);  // half steps across the window
  const auto x = [&](std::int64_t half_steps) {
    return 4 * (n * l.x1 + half_steps * (l.x2 - l.x1));
  };
  const auto y = [&](std::int64_t half_steps) {
    return 4 * (n * l.y2 - half_steps * (l.y2 - l.y1));
  };
  const std::int64_t x0 = x(2 * c - 1), x1 = x(2 * c + 1), y1 = y(2 * r - 1), y0 = y(2 * r + 1);
  const auto f = [&](std::int64_t px, std::int64_t py) { return l.a * px + l.b * py + l.k4 * n; };
  // F is linear: its least and greatest values over the closed square lie at corners, and
  // a value between them is taken inside. At an end, it is taken on the half-open square
  // only where the points taking it include one of the closed sides'.
  const std::int64_t corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  std::int64_t low = f(x0, y0), high = low;
  for (const auto& p : corners) {
    low = std::min(low, f(p[0], p[1]));
    high = std::max(high, f(p[0], p[1]));
  }
  if (low < 0 && 0 < high) return true;
  if (low > 0 || high < 0) return false;
  // 0 is the least or the greatest value, taken at a corner, or along a side where F is flat
  // along it: the square holds such a point exactly when its own corner, the lower left,
  // takes 0 (the lower and the left side hold it; the other three corners it does not).
  return f(x0, y0) == 0;
}

// Whether the square (not meeting the line) lies where the line's F is below 0: at its
// lower left corner, which it holds.
bool Below(const TLine& l, int c, int r) {
  const std::int64_t n = 2 * std::int64_t(l.side);
  const std::int64_t x0 = 4 * (n * l.x1 + (2 * c - 1) * (l.x2 - l.x1));
  const std::int64_t y0 = 4 * (n * l.y2 - (2 * r + 1) * (l.y2 - l.y1));
  return l.a * x0 + l.b * y0 + l.k4 * n < 0;
}

TEST(FaithfulSides, LinesThroughCornersAndAlongEdgesDrawOnePixelWide) {
  const TLine lines[] = {
      // Through pixel corners, as in the lines over -2..2 that showed a halo before.
      {"y-x", -1, 1, 0, -2, 2, -2, 2, 500},
      {"x-y-1", 1, -1, -4, -2, 2, -2, 2, 500},
      {"x+y", 1, 1, 0, -2, 2, -2, 2, 500},
      {"y-x", -1, 1, 0, 0, 1, 0, 1, 25},
      {"x+y-1", 1, 1, -4, 0, 1, 0, 1, 25},
      {"y-x", -1, 1, 0, -1, 1, -1, 1, 64},  // corners that are doubles
      {"x+y", 1, 1, 0, -1, 1, -1, 1, 64},
      {"y-2*x-0.5", -2, 1, -2, -1, 1, -1, 1, 64},
      // Along pixel edges: x = 0.5 and y = 0.5 are edges of 25 pixels over 0..1, and 0 of 65
      // over -1..1.
      {"y-0.5", 0, 1, -2, 0, 1, 0, 1, 25},
      {"x-0.5", 1, 0, -2, 0, 1, 0, 1, 25},
      {"x", 1, 0, 0, -1, 1, -1, 1, 65},
      {"y", 0, 1, 0, -1, 1, -1, 1, 65},
  };
  for (const TLine& line : lines) {
    SCOPED_TRACE(line.equation + " over " + std::to_string(line.x1) + ".." +
                 std::to_string(line.x2) + " at " + std::to_string(line.side));
    const TWindow window{double(line.x1), double(line.x2), double(line.y1),
                         double(line.y2), line.side,       line.side};
    TFaithfulPicture picture(testing_support::CompiledEquation(line.equation), window);
    TPoolRunner runner(2);
    DecideAll(picture, runner);
    // The same line as a relation, and the region on one side of it.
    const relation::TParsed equation = relation::ParseRelation(line.equation + " = 0");
    const relation::TParsed below = relation::ParseRelation(line.equation + " <= 0");
    ASSERT_TRUE(equation.relation && below.relation);
    TRelationPicture as_relation(*equation.relation, window), region(*below.relation, window);
    DecideAll(as_relation, runner);
    DecideAll(region, runner);
    for (int c = 0; c < line.side; ++c)
      for (int r = 0; r < line.side; ++r) {
        const bool meets = Meets(line, c, r);
        ASSERT_EQ(picture.Kind(c, r), meets ? TPixelKind::Curve : TPixelKind::Empty)
            << "pixel " << c << ", " << r;
        ASSERT_EQ(as_relation.Kind(c, r), meets ? TRelationKind::Curve : TRelationKind::Empty)
            << "pixel " << c << ", " << r << " of the relation";
        ASSERT_EQ(region.Kind(c, r), meets               ? TRelationKind::Curve
                                     : Below(line, c, r) ? TRelationKind::Region
                                                         : TRelationKind::Empty)
            << "pixel " << c << ", " << r << " of the region";
      }
  }
}

}  // namespace
}  // namespace faithful
