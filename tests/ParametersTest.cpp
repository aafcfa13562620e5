// The parameter letters: a value set draws what the number typed in the letter's place draws;
// a family is the union of its members' pictures, in their colours, with a legend; an animation
// holds the single pictures as frames; kept curves lie under the current one at every view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Application.h"
#include "ColourTable.h"
#include "ControlPanel.h"
#include "Drawing.h"
#include "Drawn.h"
#include "Graph2d_256_2005.h"
#include "Legend.h"
#include "Parameters.h"
#include "Render.h"
#include "support/ApngReader.h"

namespace headless {
namespace {

using controlpanel::TPanelInputs;
using controlpanel::TParameterValues;
using controlpanel::TSweep;

// Renders equations on a 100 by 100 plane and checks the pictures pixel by pixel against expected
// ones that are mostly rendered too: the same equation with a number typed in, each family member
// alone, or each kept curve alone. Inputs fills a panel, Draw renders it through RenderPlane, and
// the resulting TPicture is a copy, so several pictures can be held and compared at once.
// Rendering also leaves state behind in Draw2D, Control_Panel and the application's backend, and
// some tests read or reuse it, so those steps have to follow a drawing.
constexpr int kSide = 100;

struct TPicture {
  // Picture names only the errors and the table when it builds the struct, so the pixels start
  // empty and are appended row by row, top row first.
  std::vector<std::uint8_t> pixels = {};
  std::vector<std::string> errors;
  std::array<platform::TRGBQuad, 256> table{};

  // The column comes first, and the stride is fixed at kSide: column 3 of row 2 is element 203. A
  // picture of another width would be read at the wrong places, and nothing checks the range.
  std::uint8_t At(int c, int r) const { return pixels[std::size_t(r) * kSide + std::size_t(c)]; }
};

TPicture Picture(const TRenderResult& result) {
  return {.pixels = testing_support::PixelsOf(*result.bitmap),
          .errors = result.errors,
          .table = result.bitmap->ColorTable()};
}

TPanelInputs Inputs(std::string equation, std::string low = "-2", std::string high = "2") {
  return testing_support::SquareWindow(std::move(equation), std::move(low), std::move(high));
}

TPicture Draw(const TPanelInputs& inputs, unsigned threads = 2) {
  return Picture(RenderPlane(inputs, threads, kSide));
}

// The equation with every letter of the six replaced by its value in parentheses, as a user
// would type it.
std::string Typed(std::string_view equation, char letter, std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < equation.size(); ++i) {
    const char c = equation[i];
    // A letter counts as a parameter only when neither neighbour is a letter. In "y-tan(T)*x" the
    // t of tan is followed by a and stays, while the T between parentheses is replaced.
    const bool alone =
        (i == 0 || !std::isalpha(static_cast<unsigned char>(equation[i - 1]))) &&
        (i + 1 == equation.size() || !std::isalpha(static_cast<unsigned char>(equation[i + 1])));
    // The equation may use either case, but the letter passed in must be upper case to match. The
    // parentheses keep a negative value in one piece: "x*y-S" with -0.25 becomes "x*y-(-0.25)".
    if (alone && std::toupper(c) == letter)
      out += "(" + std::string(value) + ")";
    else
      out += c;
  }
  return out;
}

struct TSetCase {
  const char* equation;
  char letter;
  // Kept as text because it is used twice: typed into the equation as it stands, and converted by
  // std::stod for the parameter.
  const char* value;
};

// Each letter, values of both signs, zero, powers whose exponent is the letter, functions of
// it, and messages that the value causes.
const TSetCase kSetCases[] = {
    {"x^2+y^2-T", 'T', "1.5"},
    {"x^2/R^2+y^2-1", 'R', "0.7"},
    {"y-sin(K*x)", 'K', "3"},
    {"y-x^N", 'N', "3"},
    {"y-x^N", 'N', "-2"},
    {"y-x^N", 'N', "0.5"},
    {"x*y-S", 'S', "-0.25"},
    {"abs(x)+abs(y)-Z", 'Z', "0.001"},
    {"y-T*x-fa(K)", 'K', "4"},
    {"x/T+y", 'T', "0"},
    {"ln(T)+x-y", 'T', "-1"},
    {"sqrt(R)-x^2-y^2", 'R', "-2"},
    {"y-tan(T)*x", 'T', "1.5707963267948966"},
    {"(x-T)^2+(y-T)^2-T", 'T', "0.3"},
};

// The tests draw on a small plane; the program's own size is given back for the tests after.
class Parameters : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { RenderPlane({}, 1, graph2d::kPlaneSide); }
};

TEST_F(Parameters, SetValueDrawsAsTheTypedNumber) {
  for (const TSetCase& c : kSetCases) {
    for (const bool faithful : {false, true}) {
      for (const unsigned threads : {0u, 2u}) {
        if (faithful && threads == 0) continue;
        TPanelInputs set = Inputs(c.equation);
        set.faithful = faithful;
        set.parameters.Set(c.letter, std::stod(c.value));
        TPanelInputs typed = Inputs(Typed(c.equation, c.letter, c.value));
        typed.faithful = faithful;
        const TPicture with_value = Draw(set, threads);
        const TPicture with_number = Draw(typed, threads);
        SCOPED_TRACE(std::string(c.equation) + " with " + c.letter + " = " + c.value +
                     (faithful ? ", faithful" : "") + ", threads " + std::to_string(threads));
        EXPECT_EQ(with_value.errors, with_number.errors);
        EXPECT_TRUE(with_value.pixels == with_number.pixels);
      }
    }
  }
}

TEST_F(Parameters, UnsetLettersReadZeroAsBefore) {
  // With nothing set, the letter draws as 0 typed in its place, and the colour table is the
  // program's own.
  const TPicture letter = Draw(Inputs("x^2+y^2-1-T"));
  const TPicture zero = Draw(Inputs("x^2+y^2-1-(0)"));
  EXPECT_TRUE(letter.pixels == zero.pixels);
  EXPECT_EQ(letter.table, graph2d::StandardColourTable());
}

TEST_F(Parameters, LettersUsedInOrderOfAppearance) {
  struct {
    const char* equation;
    std::vector<char> letters;
  } const cases[] = {
      {"x^2+y^2-T", {'T'}},
      {"z*x+t*y-k+T", {'Z', 'T', 'K'}},
      {"tan(x)+sin(y)-n", {'N'}},  // the letters of function names are no parameters
      {"x+y", {}},
      {"x+", {}},  // unreadable: none
  };
  for (const auto& c : cases)
    EXPECT_EQ(controlpanel::LettersUsed(c.equation), c.letters) << c.equation;
}

TEST_F(Parameters, SweepValuesRunFromLowToExactlyHigh) {
  EXPECT_EQ(controlpanel::SweepValues({'T', 0.0, 1.0, 5}),
            (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(controlpanel::SweepValues({'T', 2.0, -2.0, 2}), (std::vector<double>{2.0, -2.0}));
  const std::vector<double> tenths = controlpanel::SweepValues({'T', 0.1, 0.3, 3});
  EXPECT_EQ(tenths.back(), 0.3);
  // Labels short enough for a legend, yet apart for neighbours.
  const TSweep many{'t', 0.2, 3.0, 64};
  EXPECT_EQ(controlpanel::SweepLabel(many, controlpanel::SweepValues(many)[4]), "T = 0.37778");
  EXPECT_EQ(controlpanel::SweepLabel({'K', 0.0, 1.0, 5}, 0.25), "K = 0.25");
}

// A family's picture, outside its legend, shows at each pixel the colour of the last member
// whose own picture has the curve there, and elsewhere what every member's picture shows.
void ExpectUnionOfMembers(const TPanelInputs& family_inputs, bool faithful) {
  // The caller must have set the family, since dereferencing an empty optional is undefined.
  const TSweep family = *family_inputs.family;
  const TPicture picture = Draw(family_inputs);
  const std::vector<double> values = controlpanel::SweepValues(family);
  std::vector<TPicture> members;
  std::vector<controlpanel::TLegendEntry> legend;
  std::string stopped;
  for (int m = 0; m < family.count; ++m) {
    TPanelInputs single = family_inputs;
    // Without this reset the copy would draw the whole family again instead of one member.
    single.family.reset();
    single.parameters.Set(family.letter, values[std::size_t(m)]);
    members.push_back(Draw(single));
    const std::string label = SweepLabel(family, values[std::size_t(m)]);
    const std::string message = members.back().errors.empty() ? "" : members.back().errors[0];
    // Rebuilds the entries the family's legend should have, because their texts decide how large a
    // box has to be left out of the comparison below.
    legend.push_back({controlpanel::FamilyColours(m).curve,
                      message.empty() ? label : label + ": " + message, !message.empty()});
    // All stopped members share a single error string, one line each, so a family with two stopped
    // members still reports one error.
    if (!message.empty()) stopped += (stopped.empty() ? "" : "\n") + label + ": " + message;
  }
  EXPECT_EQ(picture.errors,
            stopped.empty() ? std::vector<std::string>{} : std::vector<std::string>{stopped});
  const controlpanel::TLegendBox box = controlpanel::LegendBox(*graph2d::Draw2D, legend);
  EXPECT_GT(box.right, box.left);
  int curve_pixels = 0;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      // The legend hides the curves beneath it, so its box is skipped; right and bottom are
      // exclusive.
      if (c >= box.left && c < box.right && r >= box.top && r < box.bottom) continue;
      // The progress marks of every member run along the top, as far as each got.
      std::uint8_t expected = members[0].At(c, r);
      for (const TPicture& member : members)
        if (member.At(c, r) == graph2d::kIndexRed) expected = graph2d::kIndexRed;
      // Remembers the pixel before any family colour is applied. It may still be member 0's own
      // blue, which the loop below turns into that member's family colour at m = 0.
      const std::uint8_t base = expected;
      // Ascending order lets the later member win: where members 1 and 3 both have the curve, the
      // pixel ends in the colour of member 3.
      for (int m = 0; m < family.count; ++m) {
        const std::uint8_t own = members[std::size_t(m)].At(c, r);
        if (own == graph2d::kIndexBlue) expected = controlpanel::FamilyColours(m).curve;
        if (faithful && own == graph2d::kIndexLightBlue)
          expected = controlpanel::FamilyColours(m).undecided;
      }
      curve_pixels += expected != base;
      // Leaves this helper at the first wrong pixel, so one fault does not report thousands. The
      // casts to int make the indices print as numbers, not characters.
      ASSERT_EQ(int(picture.At(c, r)), int(expected)) << "pixel " << c << ", " << r;
    }
  // Guards against an empty comparison: at least one pixel outside the legend must have taken a
  // family colour.
  EXPECT_GT(curve_pixels, 0);
}

TEST_F(Parameters, FamilyIsTheUnionOfItsMembers) {
  TPanelInputs circles = Inputs("x^2+y^2-T");
  circles.family = TSweep{'T', 0.25, 3.0, 4};
  ExpectUnionOfMembers(circles, false);
  circles.faithful = true;
  ExpectUnionOfMembers(circles, true);

  // Members that stop (1/T at T = 0, and ln of a negative T) are drawn as far as they got; the
  // others whole.
  TPanelInputs lines = Inputs("y-x/T");
  lines.family = TSweep{'T', -1.0, 1.0, 3};
  ExpectUnionOfMembers(lines, false);
  TPanelInputs logs = Inputs("y-ln(T)-x");
  logs.family = TSweep{'T', -1.0, 3.0, 5};
  ExpectUnionOfMembers(logs, false);
}

TEST_F(Parameters, FamilyColoursAreDistinctAndLeaveTheCurvesColoursAlone) {
  TPanelInputs many = Inputs("x^2+y^2-T");
  many.family = TSweep{'T', 0.1, 4.0, controlpanel::kMaxFamilyMembers};
  const TPicture picture = Draw(many);
  const auto standard = graph2d::StandardColourTable();
  std::set<std::tuple<int, int, int>> colours;
  for (int m = 0; m < controlpanel::kMaxFamilyMembers; ++m) {
    const auto& q = picture.table[controlpanel::FamilyColours(m).curve];
    colours.insert({q.rgbRed, q.rgbGreen, q.rgbBlue});
  }
  EXPECT_EQ(colours.size(), std::size_t(controlpanel::kMaxFamilyMembers));
  for (const std::uint8_t kept :
       {graph2d::kIndexRed, graph2d::kIndexBlue, graph2d::kIndexLightBlue, graph2d::kIndexRegion,
        std::uint8_t(0), std::uint8_t(215), graph2d::kIndexWhite})
    EXPECT_EQ(picture.table[kept], standard[kept]) << int(kept);
  // A single curve afterwards has the program's own table again.
  EXPECT_EQ(Draw(Inputs("x^2+y^2-1")).table, standard);
}

TEST_F(Parameters, AnimationFramesAreTheSinglePictures) {
  TPanelInputs inputs = Inputs("x^2/T+y^2-1");
  inputs.also = {"x-y"};
  const TSweep sweep{'T', -1.0, 2.0, 4};
  const TSweepResult result = RenderSweep(inputs, sweep, 40, 2, kSide);
  ASSERT_EQ(result.failure, "");
  // T = 0 divides by zero at the first point.
  EXPECT_EQ(result.stopped, (std::vector<std::string>{"T = 0: Dělení nulou"}));
  const testsupport::TApng apng = testsupport::ReadApng(result.apng);
  ASSERT_EQ(apng.error, "");
  EXPECT_EQ(apng.width, std::uint32_t(kSide));
  EXPECT_EQ(apng.plays, 0u);
  ASSERT_EQ(apng.frames.size(), 4u);
  const std::vector<double> values = controlpanel::SweepValues(sweep);
  for (std::size_t f = 0; f < apng.frames.size(); ++f) {
    const testsupport::TApngFrame& frame = apng.frames[f];
    EXPECT_EQ(frame.width, std::uint32_t(kSide));
    EXPECT_EQ(frame.x, 0u);
    EXPECT_EQ(frame.delay_num, 40);
    EXPECT_EQ(frame.delay_den, 1000);
    EXPECT_EQ(frame.dispose, 0);  // none
    EXPECT_EQ(frame.blend, 0);    // source
    TPanelInputs single = inputs;
    single.parameters.Set('T', values[f]);
    const TPicture picture = Draw(single);
    EXPECT_TRUE(frame.pixels == picture.pixels) << "frame " << f;
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(apng.palette[3 * i], picture.table[i].rgbRed);
      EXPECT_EQ(apng.palette[3 * i + 2], picture.table[i].rgbBlue);
    }
  }
}

TEST_F(Parameters, KeptCurvesLieUnderTheCurrentOneAtEveryView) {
  for (const auto& [low, high] : {std::pair{"-2", "2"}, std::pair{"0.5", "1.5"}}) {
    TPanelInputs inputs = Inputs("x-y+T", low, high);
    inputs.parameters.Set('T', 0.25);
    inputs.also = {"x^2+y^2-1", "y-x^2+T"};
    const TPicture picture = Draw(inputs);
    EXPECT_TRUE(picture.errors.empty());
    TPanelInputs current = inputs;
    current.also.clear();
    std::vector<TPicture> layers;
    for (const std::string& kept : inputs.also) {
      TPanelInputs alone = current;
      alone.equation = kept;
      layers.push_back(Draw(alone));
    }
    const TPicture top = Draw(current);
    int kept_pixels = 0;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        std::uint8_t expected = top.At(c, r);
        if (expected != graph2d::kIndexBlue)
          for (std::size_t k = 0; k < layers.size(); ++k)
            if (layers[k].At(c, r) == graph2d::kIndexBlue) {
              expected = controlpanel::KeptColours(k).curve;
              ++kept_pixels;
            }
        ASSERT_EQ(int(picture.At(c, r)), int(expected))
            << low << ".." << high << " pixel " << c << ", " << r;
      }
    EXPECT_GT(kept_pixels, 0) << low << ".." << high;
  }
}

TEST_F(Parameters, KeptCurveMessageShownOnceNamingTheCurve) {
  TPanelInputs inputs = Inputs("x^2+y^2-1");
  inputs.also = {"x-y", "y-1/K"};
  const TRenderResult first = RenderPlane(inputs, 2, kSide);
  EXPECT_EQ(first.errors, (std::vector<std::string>{"Kept curve 2 (y-1/K): Dělení nulou"}));
  // The same panel drawn again (a zoom, a Start) does not repeat it.
  auto* backend = static_cast<platform::THeadlessBackend*>(&platform::Application->Backend());
  backend->ClearErrors();
  controlpanel::Control_Panel->Button1.Click();
  EXPECT_TRUE(backend->Errors().empty());
}

// A Keep Curve handled during a layer, with the list full, drops the oldest kept curve: the
// mark "already shown" still goes to the curve whose message was shown.
TEST_F(Parameters, KeptCurveMessageShownOnceWhenAKeepDropsTheOldestMidDrawing) {
  TPanelInputs inputs = Inputs("x^2+y^2-1");
  inputs.also = {"x-y", "y-1/K", "x-1", "x+1", "y-1", "y+1", "x-y-1", "x-y+1"};
  ASSERT_EQ(inputs.also.size(), controlpanel::kMaxKeptCurves);
  RenderPlane(Inputs("x"), 2, kSide);  // the program started, for its backend
  auto* backend = static_cast<platform::THeadlessBackend*>(&platform::Application->Backend());
  bool kept = false;
  backend->OnProcessMessages = [&kept] {
    if (std::exchange(kept, true)) return;
    controlpanel::KeepCurrentCurve();
  };
  const TRenderResult first = RenderPlane(inputs, 2, kSide);
  backend->OnProcessMessages = nullptr;
  ASSERT_TRUE(kept);
  EXPECT_EQ(first.errors, (std::vector<std::string>{"Kept curve 2 (y-1/K): Dělení nulou"}));
  ASSERT_EQ(controlpanel::Control_Panel->Kept.front().equation, "y-1/K");
  backend->ClearErrors();
  controlpanel::Control_Panel->Button1.Click();
  EXPECT_TRUE(backend->Errors().empty());
}

TEST_F(Parameters, LegendTextsUseThePlanesFontAndSpreadOverLargeFamilies) {
  EXPECT_EQ(controlpanel::WithoutDiacritics("T = 0: Dělení nulou, Příliš malý krok"),
            "T = 0: Deleni nulou, Prilis maly krok");
  std::vector<controlpanel::TLegendEntry> entries(40);
  entries[17].stopped = true;
  const std::vector<std::size_t> lines = controlpanel::LegendLines(entries);
  EXPECT_EQ(lines.size(), controlpanel::kMaxLegendLines);
  EXPECT_EQ(lines.front(), 0u);
  EXPECT_EQ(lines.back(), 39u);
  EXPECT_NE(std::ranges::find(lines, 17u), lines.end());
}

}  // namespace
}  // namespace headless
