// What the windows show of the relation mode, whatever the window system: the plane's title,
// the "= 0" label, the equation box's tip, and the stretch of the box to select after an error.
#include <gtest/gtest.h>

#include <string>

#include "BusyFeedback.h"
#include "Controls.h"
#include "RelationMode.h"

namespace platform {
namespace {

TEST(RelationMode, ThePlanesTitleNamesEachModeThatIsOn) {
  constexpr std::string_view kCaption = "Implicit Curve f(x,y)=0";
  struct TCase {
    TDrawingModes modes;
    bool click_waiting, close_waiting;
    std::string title;
  };
  const TCase cases[] = {
      {{}, false, false, "Implicit Curve f(x,y)=0"},
      {{.faithful = true}, false, false, "Implicit Curve f(x,y)=0 \u2014 faithful drawing"},
      {{.relations = true}, false, false, "Implicit Curve f(x,y)=0 \u2014 relations"},
      {{.faithful = true, .relations = true},
       false,
       false,
       "Implicit Curve f(x,y)=0 \u2014 faithful drawing, relations"},
      {{.relations = true},
       true,
       true,
       "Implicit Curve f(x,y)=0 \u2014 relations (waiting for the column to finish; closing "
       "when the drawing ends)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlaneTitle(kCaption, c.modes, c.click_waiting, c.close_waiting), c.title);
}

TEST(RelationMode, TheEqualsLabelIsHiddenWhileRelationsAreOn) {
  TStaticText label(nullptr, "StaticText1");
  ShowRelationMode(label, true);
  EXPECT_FALSE(label.Visible());
  ShowRelationMode(label, false);
  EXPECT_TRUE(label.Visible());
}

// The classic language refuses every relation sign with its usual box; the tip says why.
TEST(RelationMode, TheTipPointsAtRelationsOnlyWhereTheClassicLanguageMeetsASign) {
  struct TCase {
    const char* text;
    bool relations;
    bool tip;
  };
  const TCase cases[] = {
      {"y=sin(x)", false, true},  {"x^2+y^2<1", false, true},
      {"x>0", false, true},       {"y\u2264x", false, true},
      {"y\u2265x", false, true},  {"x^2+y^2-1", false, false},  // a classic equation
      {"", false, false},         {"y=sin(x)", true, false},    // read as typed
      {"x^2+y^2-1", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EquationTip(c.text, c.relations), c.tip ? kRelationsTip : "");
  }
}

// The relation language counts characters; the edit boxes count UTF-16 units, two for a
// character beyond the Basic Multilingual Plane.
TEST(RelationMode, AStretchOfCharactersBecomesTheBoxsUnits) {
  struct TCase {
    const char* text;
    TTextSpan characters, units;
  };
  const TCase cases[] = {
      {"y=sinx+1", {2, 4}, {2, 4}},
      {"x\u00b7y=sinx", {4, 4}, {4, 4}},           // a two-byte character before
      {"y\u2264sinx", {2, 4}, {2, 4}},             // a three-byte one
      {"y=\U0001d465+1", {2, 1}, {2, 2}},          // the whole of a four-byte character
      {"\U0001d465\U0001d465=x", {2, 1}, {4, 1}},  // after two of them
      {"x+", {2, 1}, {2, 0}},                      // past the end: the caret at the end
      {"", {0, 1}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TTextSpan units = Utf16Span(c.text, c.characters);
    EXPECT_EQ(units.from, c.units.from);
    EXPECT_EQ(units.length, c.units.length);
  }
}

}  // namespace
}  // namespace platform
