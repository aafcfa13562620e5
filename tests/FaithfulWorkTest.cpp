// The faithful drawing's work (Work.h): counted, so that it stays within its bound whatever
// the equation, and the picture is the same for any number of threads; what the work cannot
// decide is undecided, never false.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "Work.h"
#include "WorkShares.h"

namespace faithful {
namespace {

// head + term + term + ..., each term's # its number from 1.
std::string Terms(const std::string& head, const std::string& term, int count) {
  std::string text = head;
  for (int i = 1; i <= count; ++i) {
    std::string t = term;
    if (const std::size_t at = t.find('#'); at != std::string::npos)
      t.replace(at, 1, std::to_string(i));
    text += "+" + t;
  }
  return text;
}

struct TStall {
  std::string equation;
  bool no_curve;  // F has no zero at all
};

// Equations whose every pixel subdivides to the end, short and as long as a program may be,
// of the costliest items.
const TStall kStalls[] = {
    {"(x*y-y*x)*1000000+1+sin(x+y)*0", true},
    {Terms("(x*y-y*x)*1000000+1", "sin(x+y)*0", 3), true},
    {Terms("(x*y-y*x)*1000000+1", "sin(x+y+#)*0", 27), true},
    {Terms("(x*y-y*x)*1000000+1", "arccos(sin(x*y+#))*0", 20), true},
    {Terms("(x*y-y*x)*1000000+1", "(abs(x+y)+#)^0.5*0", 20), true},
    {Terms("(x*y-y*x)*1000000+1", "1/(x-y*#)*0", 24), true},
    {Terms("0.000001", "(x*y-y*x)*#", 24), true},
    {Terms("tan(x*y)", "tan(x*y+#)", 35), false},
};

constexpr int kSide = 128;

TEST(FaithfulWork, StallsStayWithinTheirWork) {
  const TWindow window{-2, 1.5, -2, 1.5, kSide, kSide};
  const TWork bound = std::max(kWorkPerPixel * kSide * kSide, kWorkPerPicture);
  for (const TStall& stall : kStalls) {
    SCOPED_TRACE(stall.equation);
    TFaithfulPicture picture(testing_support::CompiledEquation(stall.equation), window);
    TPoolRunner runner(2);
    DecideAll(picture, runner);
    EXPECT_LE(picture.Spent(), bound);
    EXPECT_GT(picture.Spent(), bound / 2) << "the work was no bound here";
    if (!stall.no_curve) continue;
    for (int c = 0; c < kSide; ++c)
      for (int r = 0; r < kSide; ++r) ASSERT_NE(picture.Kind(c, r), TPixelKind::Curve);
  }
}

// The work each part gets depends on what the parts before it left, never on which thread
// finished first: a strip's second round is the same whichever of its tiles is the last.
TEST(FaithfulWork, PicturesAreTheSameForAnyNumberOfThreads) {
  struct TCase {
    std::string equation;
    TWindow window;
  };
  const TCase cases[] = {
      {kStalls[1].equation, {-2, 1.5, -2, 1.5, 160, 120}},
      {"sin(x^2+y^2)-cos(x*y)", {-10, 10, -10, 10, 200, 200}},
      {"x^y-y^x", {0, 5, 0, 5, 150, 150}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.equation);
    const graph2d::TPostfixProgram program = testing_support::CompiledEquation(test.equation);
    TFaithfulPicture one(program, test.window);
    TPoolRunner single(1);
    DecideAll(one, single);
    for (int threads : {3, 8}) {
      TFaithfulPicture many(program, test.window);
      TPoolRunner runner(threads);
      DecideAll(many, runner);
      EXPECT_EQ(many.Spent(), one.Spent()) << threads << " threads";
      for (int c = 0; c < test.window.width; ++c)
        for (int r = 0; r < test.window.height; ++r)
          ASSERT_EQ(many.Kind(c, r), one.Kind(c, r)) << threads << " threads, " << c << ", " << r;
    }
  }
}

TEST(FaithfulWork, TheLastTileOfAStripGetsItsRoundWhicheverItIs) {
  const std::vector<int> strip_of = {0, 0, 0, 1, 2, 2};
  std::vector<int> order(strip_of.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::pair<TWork, std::vector<int>>> first;  // per strip: the left and starved rows
  do {
    std::vector<TTile> tiles;
    for (std::size_t k = 0; k < strip_of.size(); ++k)
      tiles.push_back({strip_of[k] * kTileColumns, strip_of[k] * kTileColumns + kTileColumns,
                       int(k), int(k) + 1});
    TSecondRounds rounds;
    rounds.Begin(tiles);
    std::vector<std::pair<TWork, std::vector<int>>> got(3);
    int finished_last = 0;
    for (int tile : order) {
      TWork left = 10 * (tile + 1);
      std::vector<TStarved> starved = {{tile, tile, 1}, {tile, 100 + tile, 2}};
      if (!rounds.Finish(tile, 1000, left, starved)) continue;
      std::vector<int> rows;
      for (const TStarved& s : starved) rows.push_back(s.row);
      got[std::size_t(strip_of[std::size_t(tile)])] = {left, rows};
      ++finished_last;
    }
    EXPECT_EQ(finished_last, 3);
    EXPECT_EQ(rounds.Spent(), 6000);
    if (first.empty()) first = got;
    EXPECT_EQ(got, first);
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(first[0], (std::pair<TWork, std::vector<int>>{60, {0, 100, 1, 101, 2, 102}}));
  EXPECT_EQ(first[1], (std::pair<TWork, std::vector<int>>{40, {3, 103}}));
  EXPECT_EQ(first[2], (std::pair<TWork, std::vector<int>>{110, {4, 104, 5, 105}}));
}

}  // namespace
}  // namespace faithful
