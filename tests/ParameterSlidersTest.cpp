// The Parameters window's rows without a window system: slider positions to values and back,
// typed values and ends, the sweep's pace, the rows' order, and the pacing of the Starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Decimal.h"
#include "FloatFault.h"
#include "ParameterSliders.h"

namespace platform {
namespace {

// The program's side: values per letter, the letters the equation uses, the Starts asked for.
struct TProgram {
  std::map<char, double> values;
  std::vector<char> used;
  int draws = 0;
  std::uint64_t error_boxes = 0;

  TParameterLinks Links() {
    TParameterLinks links;
    links.letters = {'K', 'N', 'R', 'S', 'T', 'Z'};
    links.used = [this] { return used; };
    links.value = [this](char letter) { return values[letter]; };
    links.set = [this](char letter, double value) { values[letter] = value; };
    links.draw = [this] { ++draws; };
    links.error_boxes = [this] { return error_boxes; };
    return links;
  }
};

double Read(std::string_view text) {
  return Val(text);
}

TEST(ParameterSliders, APositionGivesTheShortestTextAndExactlyItsValue) {
  struct TCase {
    int position;
    std::string text;
  };
  const TCase cases[] = {{0, "-5"},     {1000, "5"},    {500, "0"},
                         {501, "0.01"}, {333, "-1.67"}, {999, "4.99"}};
  TProgram program;
  TParameterSliders sliders(program.Links(), Read);
  int draws = 0;
  for (const TCase& c : cases) {
    sliders.MoveSlider('T', c.position);
    EXPECT_EQ(sliders.Row('T').value_text, c.text) << c.position;
    EXPECT_EQ(program.values['T'], Val(c.text)) << c.position;
    EXPECT_EQ(sliders.Row('T').position, c.position);
    EXPECT_EQ(program.draws, ++draws) << "each move draws";
  }
  // A move to where the slider already stands draws nothing more.
  sliders.MoveSlider('T', cases[std::size(cases) - 1].position);
  EXPECT_EQ(program.draws, draws);
}

TEST(ParameterSliders, TypedValuesAndEnds) {
  TProgram program;
  TParameterSliders sliders(program.Links(), Read);
  EXPECT_FALSE(sliders.TypeValue('R', "2,5"));  // read as the range boxes read: 2
  EXPECT_EQ(program.values['R'], 2.0);
  EXPECT_EQ(sliders.Row('R').position, 700);
  EXPECT_EQ(program.draws, 1);
  // A value past an end is taken; the slider stops at the end.
  EXPECT_FALSE(sliders.TypeValue('R', "12"));
  EXPECT_EQ(program.values['R'], 12.0);
  EXPECT_EQ(sliders.Row('R').position, 1000);
  // A value too large for a double says why and changes nothing.
  const auto overflow = sliders.TypeValue('R', "1e999");
  ASSERT_TRUE(overflow);
  EXPECT_EQ(*overflow, "Floating point overflow");
  EXPECT_EQ(program.values['R'], 12.0);
  EXPECT_EQ(program.draws, 2);

  // New ends keep the value, and the slider shows where it lies between them.
  EXPECT_FALSE(sliders.TypeEnd('R', true, "20"));
  EXPECT_EQ(sliders.Row('R').position, 680);
  EXPECT_EQ(program.values['R'], 12.0);
  // Ends that are equal are refused; ends the wrong way round are a slider that runs back.
  EXPECT_TRUE(sliders.TypeEnd('R', false, "20"));
  EXPECT_EQ(sliders.Row('R').low_text, "-5");
  EXPECT_FALSE(sliders.TypeEnd('R', false, "30"));
  EXPECT_EQ(sliders.Row('R').position, 1000) << "12 lies beyond the right end, 20";
  sliders.MoveSlider('R', 0);
  EXPECT_EQ(program.values['R'], 30.0);
  EXPECT_EQ(program.draws, 3) << "ends alone draw nothing";
}

TEST(ParameterSliders, ASweepKeepsItsPaceHoweverOftenItTicks) {
  const double leg = kSweepLegSeconds;
  struct TCase {
    double at;  // in legs from the start, from the middle going up
    int position;
  };
  const TCase cases[] = {{0.25, 750}, {0.5, 1000}, {1.0, 500}, {1.5, 0}, {2.0, 500}, {2.75, 750}};
  for (const int ticks_per_leg : {1, 7, 100}) {
    TProgram program;
    TParameterSliders sliders(program.Links(), Read);
    sliders.Play('Z', true, 0.0);
    double now = 0;
    for (const TCase& c : cases) {
      while (now < c.at * leg - 1e-9) {
        now = std::min(c.at * leg, now + leg / ticks_per_leg);
        EXPECT_TRUE(sliders.Tick(now));
      }
      EXPECT_EQ(sliders.Row('Z').position, c.position) << c.at << " legs, " << ticks_per_leg;
    }
    sliders.Play('Z', false, now);
    EXPECT_FALSE(sliders.Playing());
    EXPECT_FALSE(sliders.Tick(now + 1));
  }
  // From the top end a sweep starts downwards; moving the slider by hand stops it.
  TProgram program;
  TParameterSliders sliders(program.Links(), Read);
  sliders.MoveSlider('K', kSliderSteps);
  sliders.Play('K', true, 0.0);
  sliders.Tick(leg / 2);
  EXPECT_EQ(sliders.Row('K').position, 500);
  sliders.MoveSlider('K', 100);
  EXPECT_FALSE(sliders.Playing());
}

// A drawing of a sweep that stops with a message opens an error box: at the next step every
// sweep stops without drawing, so that the box is the only one; boxes opened before the sweep
// began do not stop it.
TEST(ParameterSliders, ASweepStopsOnceAnErrorBoxOpens) {
  TProgram program;
  TParameterSliders sliders(program.Links(), Read);
  program.error_boxes = 3;
  sliders.Play('T', true, 0.0);
  sliders.Play('Z', true, 0.0);
  EXPECT_TRUE(sliders.Tick(0.1));
  const int draws = program.draws;
  const int position = sliders.Row('T').position;
  ++program.error_boxes;
  EXPECT_FALSE(sliders.Tick(0.2));
  EXPECT_FALSE(sliders.Playing());
  EXPECT_EQ(program.draws, draws);
  EXPECT_EQ(sliders.Row('T').position, position) << "the sweep stands where it stopped";
  sliders.Play('T', true, 0.3);
  EXPECT_TRUE(sliders.Tick(0.4)) << "played again, it runs";
}

TEST(ParameterSliders, TheEquationsLettersComeFirst) {
  TProgram program;
  program.used = {'T', 'K'};
  TParameterSliders sliders(program.Links(), Read);
  std::string order;
  for (const TParameterRow& row : sliders.Rows()) order += row.letter;
  EXPECT_EQ(order, "TKNRSZ");
  sliders.MoveSlider('T', 0);
  program.used = {'Z'};
  EXPECT_TRUE(sliders.Reorder());
  order.clear();
  for (const TParameterRow& row : sliders.Rows()) order += row.letter;
  EXPECT_EQ(order, "ZKNRST");
  EXPECT_EQ(sliders.Row('T').value_text, "-5") << "a row keeps its state when it moves";
  EXPECT_FALSE(sliders.Reorder());
}

TEST(PacedStart, ManyAsksBetweenRoundsPressOnceAndNoneIsLost) {
  int posted = 0, pressed = 0;
  TPacedStart* paced_address = nullptr;
  int nest = 0;  // how many presses ask again from inside their drawing
  TPacedStart paced([&] { ++posted; }, [] {},
                    [&] {
                      ++pressed;
                      // A drawing lets events through: a drag asks again and its round runs.
                      if (nest-- > 0) {
                        paced_address->Request();
                        paced_address->Run();
                      }
                    });
  paced_address = &paced;
  for (int i = 0; i < 5; ++i) paced.Request();
  EXPECT_EQ(posted, 1);
  paced.Run();
  EXPECT_EQ(pressed, 1);

  // Asked again from ever deeper drawings: presses nest only so deep, and the one that had to
  // wait is asked for once the presses under way have returned.
  nest = 10;
  posted = pressed = 0;
  paced.Request();
  paced.Run();
  EXPECT_EQ(pressed, kMaxNestedPresses);
  EXPECT_EQ(posted, 1 + kMaxNestedPresses + 1);
  nest = 0;
  paced.Run();
  EXPECT_EQ(pressed, kMaxNestedPresses + 1);
}

// A drag: moves arrive one after another, each asking for a Start and letting its round of
// events run, so many of them arrive during a drawing when drawings are slower than the moves.
// However many arrive during each drawing, the screen is brought up to date before every
// press, the last move's value is always drawn, presses nest only so deep, and only the first
// few drawings of the drag are restarted: after that each drawing runs to its end, with the
// moves that came meanwhile drawn right after it. Once the drag has settled, a move during a
// drawing restarts it again.
TEST(PacedStart, ADragDrawsWholePicturesAndTheLastValue) {
  struct TRow {
    int moves_per_drawing;  // moves that arrive while one drawing runs
  };
  for (const TRow row : {TRow{0}, TRow{1}, TRow{3}, TRow{10}}) {
    SCOPED_TRACE(row.moves_per_drawing);
    constexpr int kMoves = 200;
    int moves_left = 0, value = 0, depth = 0, deepest = 0;
    bool posted = false, shown = true;
    struct TPress {
      int value = 0;
      bool restarted = false;  // another press came while it drew
    };
    std::vector<TPress> presses;
    TPacedStart* paced_address = nullptr;
    const auto move = [&] {
      --moves_left;
      ++value;
      paced_address->Request();
    };
    const auto round = [&] {
      if (!posted) return;
      posted = false;
      paced_address->Run();
    };
    TPacedStart paced([&] { posted = true; }, [&] { shown = true; },
                      [&] {
                        EXPECT_TRUE(shown || depth > 0) << "a picture wiped before it was shown";
                        const std::size_t at = presses.size();
                        presses.push_back({.value = value});
                        deepest = std::max(deepest, ++depth);
                        for (int m = 0; m < row.moves_per_drawing && moves_left > 0; ++m) {
                          move();
                          const std::size_t before = presses.size();
                          round();
                          if (presses.size() != before) presses[at].restarted = true;
                        }
                        --depth;
                        shown = false;  // a finished picture the screen does not show yet
                      });
    paced_address = &paced;
    const auto drag = [&](int moves) {
      moves_left = moves;
      while (moves_left > 0 || posted) {
        if (posted)
          round();
        else
          move();
      }
    };

    drag(kMoves);
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back().value, kMoves) << "the last value is drawn";
    EXPECT_FALSE(presses.back().restarted);
    EXPECT_LE(deepest, kMaxNestedPresses);
    const auto restarts =
        std::count_if(presses.begin(), presses.end(), [](const TPress& p) { return p.restarted; });
    EXPECT_LT(restarts, kMaxNestedPresses) << "only the drag's first drawings restart";
    if (row.moves_per_drawing == 0) {
      EXPECT_EQ(presses.size(), std::size_t(kMoves));
    }

    // Settled: the next move draws, and one more during that drawing restarts it.
    presses.clear();
    deepest = 0;
    drag(row.moves_per_drawing > 0 ? 2 : 1);
    EXPECT_EQ(presses.back().value, value);
    if (row.moves_per_drawing > 0) {
      EXPECT_EQ(deepest, 2) << "a move restarts the drawing again";
    }
  }
}

}  // namespace
}  // namespace platform
