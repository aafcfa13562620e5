// Messages in the user's language: the language read from the environment as gettext reads it
// (and on Windows LANGUAGE before the interface language), the one table's two texts of every
// message, and the texts a drawing shows, in English and as always in Czech.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Drawing.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Legend.h"
#include "Messages.h"
#include "Parameters.h"
#include "Render.h"

namespace {

using platform::TLanguage;
using platform::TMessageId;
constexpr TLanguage kCzech = TLanguage::Czech;
constexpr TLanguage kEnglish = TLanguage::English;

// Gives failures a word to print instead of a bare enumerator. Whatever is not kCzech reads as
// English, so a third language would need its own branch here.
const char* Name(TLanguage language) {
  return language == kCzech ? "Czech" : "English";
}

// The four variables go to LanguageFrom as plain arguments, so no case has to change the
// environment of the test process. An empty string stands for a variable that is not set.
TEST(MessageLanguage, ReadAsGettextReadsTheVariables) {
  struct TCase {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    TLanguage expected;
  };
  // Two rows show the order of decisions. With LANGUAGE=en, LC_ALL=C and LANG=en_US.UTF-8, LC_ALL
  // decides the locale, and as that is C, LANGUAGE is not looked at: Czech. With LANGUAGE=de and
  // LANG=cs_CZ.UTF-8, the list is looked at but names no language the program has, and the result
  // is English, not the locale's Czech.
  const TCase cases[] = {
      // No language set: the classic Czech texts.
      {"", "", "", "", kCzech},
      {"", "", "", "C", kCzech},
      {"", "", "", "POSIX", kCzech},
      {"", "", "", "C.UTF-8", kCzech},
      {"", "", "", "C.utf8", kCzech},
      // In the C locale gettext does not look at LANGUAGE; in C.UTF-8 it does.
      {"en", "", "", "C", kCzech},
      {"en", "", "", "POSIX", kCzech},
      {"en", "", "", "", kCzech},
      {"en", "C", "", "en_US.UTF-8", kCzech},
      {"en", "", "", "C.UTF-8", kEnglish},
      // The locale's language.
      {"", "", "", "en_US.UTF-8", kEnglish},
      {"", "", "", "cs_CZ.UTF-8", kCzech},
      {"", "", "", "cs_CZ", kCzech},
      {"", "", "", "cs", kCzech},
      {"", "", "", "cs_CZ.ISO-8859-2@euro", kCzech},
      {"", "", "", "de_DE.UTF-8", kEnglish},
      {"", "", "", "sk_SK.UTF-8", kEnglish},
      {"", "", "", "csb_PL.UTF-8", kEnglish},  // Kashubian, not Czech
      // LC_ALL before LC_MESSAGES before LANG.
      {"", "en_US.UTF-8", "", "cs_CZ.UTF-8", kEnglish},
      {"", "cs_CZ.UTF-8", "", "en_US.UTF-8", kCzech},
      {"", "C", "", "en_US.UTF-8", kCzech},
      {"", "", "cs_CZ.UTF-8", "en_US.UTF-8", kCzech},
      {"", "", "C", "en_US.UTF-8", kCzech},
      {"", "en_GB.UTF-8", "cs_CZ.UTF-8", "", kEnglish},
      // LANGUAGE before the locale: its first entry in a language the program has.
      {"cs", "", "", "en_US.UTF-8", kCzech},
      {"en", "", "", "cs_CZ.UTF-8", kEnglish},
      {"cs_CZ:cs", "", "", "cs_CZ.UTF-8", kCzech},
      {"en_US:en", "", "", "en_US.UTF-8", kEnglish},
      {"de:cs", "", "", "de_DE.UTF-8", kCzech},
      {"de:en:cs", "", "", "de_DE.UTF-8", kEnglish},
      {":cs", "", "", "en_US.UTF-8", kCzech},
      {"C", "", "", "en_US.UTF-8", kCzech},  // the untranslated texts
      {"de", "", "", "cs_CZ.UTF-8", kEnglish},
      {"de:fr", "", "", "de_DE.UTF-8", kEnglish},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " LC_ALL=" + c.lc_all +
                 " LC_MESSAGES=" + c.lc_messages + " LANG=" + c.lang);
    // One side is made a std::string so that the words are compared; two const char* would be
    // compared as addresses.
    EXPECT_EQ(Name(platform::LanguageFrom(c.language, c.lc_all, c.lc_messages, c.lang)),
              std::string(Name(c.expected)));
  }
}

// There is no locale here that could switch LANGUAGE off: a non-empty LANGUAGE decides alone, and
// the interface language counts only when it is empty.
TEST(MessageLanguage, OnWindowsLanguageComesBeforeTheInterfaceLanguage) {
  // Primary language identifiers as Windows numbers them, written out so that the test needs no
  // Windows header and runs on other platforms too.
  constexpr unsigned kLangCzech = 0x05, kLangEnglish = 0x09, kLangGerman = 0x07, kLangSlovak = 0x1B;
  struct TCase {
    const char* language;
    unsigned interface_language;
    TLanguage expected;
  };
  // "de" on a Czech interface gives English: a list without a known language does not fall back to
  // the interface language. "C" on an English interface gives Czech, the untranslated texts.
  const TCase cases[] = {
      {"", kLangCzech, kCzech},           {"", kLangEnglish, kEnglish},
      {"", kLangGerman, kEnglish},        {"", kLangSlovak, kEnglish},
      {"cs", kLangEnglish, kCzech},       {"cs_CZ.UTF-8", kLangEnglish, kCzech},
      {"en", kLangCzech, kEnglish},       {"de:cs", kLangEnglish, kCzech},
      {"de", kLangCzech, kEnglish},       {"C", kLangEnglish, kCzech},
      {"en_GB:cs", kLangCzech, kEnglish},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " interface language " +
                 std::to_string(c.interface_language));
    EXPECT_EQ(Name(platform::WindowsLanguageFrom(c.language, c.interface_language)),
              std::string(Name(c.expected)));
  }
}

// Counts the places Format would fill, without overlap: "{} or {}" gives 2, a text without braces
// 0.
std::size_t Placeholders(std::string_view text) {
  std::size_t count = 0;
  // The search resumes just past the pair found. When the pair ends the text, at + 2 equals its
  // size, which find accepts and answers with npos.
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
    ++count;
  return count;
}

// The texts the program always showed in English, which stay so in both columns.
bool AlwaysEnglish(TMessageId id) {
  // A message listed here must have equal texts in both columns; any other must have different
  // ones. A new message left the same in both languages therefore fails the table test until it is
  // added here.
  return id == TMessageId::FaultOverflow || id == TMessageId::FaultDivisionByZero ||
         id == TMessageId::FaultInvalidOperation || id == TMessageId::KeptCurve;
}

TEST(MessageTable, EveryMessageHasBothTextsWithTheSameArguments) {
  for (const platform::TMessageTexts& entry : platform::kMessageTable) {
    SCOPED_TRACE(std::string(entry.czech));
    EXPECT_FALSE(entry.czech.empty());
    // Callers pass one argument list whatever the language, so a text with fewer places would lose
    // an argument. Only the number is compared; that the arguments mean the same in the same order
    // has to be checked by reading.
    EXPECT_EQ(Placeholders(entry.czech), Placeholders(entry.english));
    if (AlwaysEnglish(entry.id))
      EXPECT_EQ(entry.czech, entry.english);
    else
      EXPECT_NE(entry.czech, entry.english) << "no English text";
  }
}

// Each of the engine's texts is its message's Czech text, with the bytes it always had.
TEST(MessageTable, EngineTextsAreTheirCzechTexts) {
  // Localized finds a message by its Czech text, so an engine text that drifted from the table
  // would reach the user untranslated.
  const std::pair<std::string_view, TMessageId> engine[] = {
      {graph2d::kBadExpression, TMessageId::BadExpression},
      {graph2d::kBadNumber, TMessageId::BadNumber},
      {graph2d::kEvalBadExpression, TMessageId::EvalBadExpression},
      {graph2d::kDivisionByZero, TMessageId::DivisionByZero},
      {graph2d::kBadPowerBase, TMessageId::BadPowerBase},
      {graph2d::kBadLogArgument, TMessageId::BadLogArgument},
      {graph2d::kUndefinedTangent, TMessageId::UndefinedTangent},
      {graph2d::kNegativeRoot, TMessageId::NegativeRoot},
      {graph2d::kBadArcsin, TMessageId::BadArcsin},
      {graph2d::kBadArccos, TMessageId::BadArccos},
      {graph2d::kBadFactorial, TMessageId::BadFactorial},
      {graph2d::kStepTooSmall, TMessageId::StepTooSmall},
  };
  for (const auto& [text, id] : engine) EXPECT_EQ(text, platform::Text(id, kCzech));
  // Literal bytes, since the comparison above would still pass if the engine and the table changed
  // together. The two texts differ on purpose of the test: the first is plain ASCII, the second
  // has its accents in UTF-8.
  EXPECT_EQ(graph2d::kBadExpression, "Chybny vyraz");
  EXPECT_EQ(graph2d::kEvalBadExpression, "Chybn\xC3\xBD v\xC3\xBDraz");
  // The view makes this a comparison of characters, not of pointers. The temporary EFault lives
  // until the comparison is done, so the view does not dangle.
  EXPECT_EQ(std::string_view(platform::EFault(platform::TFaultKind::Overflow).what()),
            platform::Text(TMessageId::FaultOverflow, kCzech));
  EXPECT_EQ(std::string_view(platform::EFault(platform::TFaultKind::DivisionByZero).what()),
            "Floating point division by zero");
  EXPECT_EQ(std::string_view(platform::EFault(platform::TFaultKind::InvalidOperation).what()),
            "Invalid floating point operation");
}

// The message language is shared by the whole process. This fixture puts back the one it found,
// also after a fatal assertion, because TearDown still runs then; tests that call
// SetMessageLanguage should derive from it.
class MessagesIn : public ::testing::Test {
 protected:
  void SetUp() override { before_ = platform::MessageLanguage(); }
  void TearDown() override { platform::SetMessageLanguage(before_); }

 private:
  TLanguage before_ = kCzech;
};

// The Czech text is the key, in both languages. Under Czech a table text comes back as it is,
// under English as its translation.
TEST_F(MessagesIn, LocalizedTranslatesTheTablesTextsAndPassesOthersThrough) {
  for (const TLanguage language : {kCzech, kEnglish}) {
    SCOPED_TRACE(Name(language));
    platform::SetMessageLanguage(language);
    for (const platform::TMessageTexts& entry : platform::kMessageTable) {
      const std::string shown = platform::Localized(entry.czech);
      EXPECT_EQ(shown, platform::Text(entry.id, language));
      // A text already shown may pass through again on its way out.
      EXPECT_EQ(platform::Localized(shown), shown);
      // Nothing is translated backwards: an English text stays English even while the language is
      // Czech.
      EXPECT_EQ(platform::Localized(platform::Text(entry.id, kEnglish)),
                platform::Text(entry.id, kEnglish));
    }
    // Only a whole text matches. A space at the end, a small first letter or a prefix such as "T =
    // 0: " is enough to miss the table, so a message has to be localized before it is built into a
    // longer one.
    for (const std::string_view other :
         {"", "Chybny vyraz ", "chybny vyraz", "Kept curve 1 (1/x): D\xC4\x9Blen\xC3\xAD nulou",
          "T = 0: D\xC4\x9Blen\xC3\xAD nulou", "Unknown name 'sinx' at character 3",
          "The slider's ends must differ: both would be 1."})
      EXPECT_EQ(platform::Localized(other), other);
  }
}

// Places are filled from left to right in one pass over the message's own text. If inserted text
// were searched again, {"{}", "x*2"} would give "did you mean x*2 or {}?".
TEST_F(MessagesIn, FormatFillsThePlaceholdersInOrder) {
  platform::SetMessageLanguage(kEnglish);
  EXPECT_EQ(platform::Format(TMessageId::KeptCurve, {"2", "y-1/K", "Division by zero"}),
            "Kept curve 2 (y-1/K): Division by zero");
  // An argument's own braces are text, not a place for the next argument.
  EXPECT_EQ(platform::Format(TMessageId::RelationDidYouMeanEither, {"{}", "x*2"}),
            "did you mean {} or x*2?");
  // Format translates only the surrounding message; the argument is passed already in the right
  // language, here and in the Czech case below.
  EXPECT_EQ(platform::Format(TMessageId::RelationAt, {"An operand is missing", "3"}),
            "An operand is missing at character 3");
  platform::SetMessageLanguage(kCzech);
  EXPECT_EQ(platform::Format(TMessageId::RelationAt, {"Chyb\xC3\xAD operand", "3"}),
            "Chyb\xC3\xAD operand na znaku 3");
  // Without a language argument Text uses the one set last, here Czech.
  EXPECT_EQ(platform::Text(TMessageId::DivisionByZero), graph2d::kDivisionByZero);
}

// The drawings themselves, through the program's own Start.
constexpr int kSide = 200;

// One pair of bounds serves both axes. The bounds stay text, so a case can hand over one that does
// not fit a double, such as "1e400".
controlpanel::TPanelInputs Inputs(std::string equation, std::string low = "-2",
                                  std::string high = "1.5", bool axes = true) {
  controlpanel::TPanelInputs inputs;
  inputs.equation = std::move(equation);
  // Assigned from right to left: y1 takes over the string and x1 then copies it from y1, so both
  // hold the bound although low is moved from.
  inputs.x1 = inputs.y1 = std::move(low);
  inputs.x2 = inputs.y2 = std::move(high);
  inputs.axes = axes;
  return inputs;
}

// Copies Width() bytes of each row, top row first, so a pixel's index is row * width + column.
// Being a copy, it does not change when the plane is drawn on again.
std::vector<std::uint8_t> Pixels(const platform::TBitmap& bitmap) {
  std::vector<std::uint8_t> pixels;
  for (int row = 0; row < bitmap.Height(); ++row)
    pixels.insert(pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  return pixels;
}

class DrawingMessages : public MessagesIn {
 protected:
  // The program keeps its plane between suites: give it back its own size.
  static void TearDownTestSuite() { headless::RenderPlane({}, 1, graph2d::kPlaneSide); }
};

// Every text a classic drawing stops with is shown in the user's language: the Czech one
// exactly as always, the English one under English.
TEST_F(DrawingMessages, EveryEngineTextIsShownInTheUsersLanguage) {
  // The texts meant to appear are given as message ids, so the same cases serve both languages.
  struct TCase {
    controlpanel::TPanelInputs inputs;
    TMessageId shown;
  };
  // Writing x-x keeps a zero in the equation that does not depend on the window, so the failure
  // comes at whatever point is evaluated first. For StepTooSmall, doubles near 1e16 lie 2 apart;
  // the range is 2 and the step 2 / 200 = 0.01, so adding it to a coordinate leaves the coordinate
  // unchanged.
  const TCase cases[] = {
      {Inputs("(x"), TMessageId::BadExpression},
      {Inputs("x*1" + std::string(400, '0')), TMessageId::BadNumber},
      {Inputs("x+"), TMessageId::EvalBadExpression},
      {Inputs("1/(x-x)"), TMessageId::DivisionByZero},
      {Inputs("(x-x-1)^0.5"), TMessageId::BadPowerBase},
      {Inputs("ln(x-x)"), TMessageId::BadLogArgument},
      {Inputs("tan(10000000000000000000+x-x)"), TMessageId::UndefinedTangent},
      {Inputs("sqrt(x-x-1)"), TMessageId::NegativeRoot},
      {Inputs("arcsin(x-x+2)"), TMessageId::BadArcsin},
      {Inputs("arccos(x-x+2)"), TMessageId::BadArccos},
      {Inputs("fa(x-x+0.5)"), TMessageId::BadFactorial},
      {Inputs("x+y", "1e16", "1.0000000000000002e16", false), TMessageId::StepTooSmall},
      {Inputs("x+y", "1e400"), TMessageId::FaultOverflow},
      {Inputs("x+y", "1", "1"), TMessageId::FaultDivisionByZero},
  };
  for (const TLanguage language : {kCzech, kEnglish}) {
    // Set before rendering, because the errors come back as finished text.
    platform::SetMessageLanguage(language);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(Name(language)) + ": " + c.inputs.equation);
      const headless::TRenderResult result = headless::RenderPlane(c.inputs, 1, kSide);
      // Comparing whole vectors also requires that there is exactly one error. Text is found
      // without its namespace through its argument, as TMessageId belongs to platform.
      EXPECT_EQ(result.errors, std::vector<std::string>{std::string(Text(c.shown, language))});
    }
  }
}

TEST_F(DrawingMessages, KeptCurvesAndFamiliesComposeTheUsersLanguage) {
  platform::SetMessageLanguage(kEnglish);
  controlpanel::TPanelInputs kept = Inputs("x^2+y^2-1");
  // The number in the message counts within this list from 1, without the main equation: x-y is 1,
  // y-1/K is 2. K is not set here, and the division by zero relies on its being 0.
  kept.also = {"x-y", "y-1/K"};
  EXPECT_EQ(headless::RenderPlane(kept, 1, kSide).errors,
            std::vector<std::string>{"Kept curve 2 (y-1/K): Division by zero"});

  // Three members, T = -1, 0 and 1. Only the middle one divides by zero, so a single message is
  // expected and the other two add none.
  const controlpanel::TSweep family{'T', -1.0, 1.0, 3};
  controlpanel::TPanelInputs members = Inputs("x^2/T+y^2-1");
  members.family = family;
  EXPECT_EQ(headless::RenderPlane(members, 1, kSide).errors,
            std::vector<std::string>{"T = 0: Division by zero"});
  // The same family drawn as a sweep reports in a field of its own, and has to word the message
  // the same way.
  const headless::TSweepResult sweep =
      headless::RenderSweep(Inputs("x^2/T+y^2-1"), family, 40, 1, kSide);
  EXPECT_EQ(sweep.stopped, std::vector<std::string>{"T = 0: Division by zero"});
}

// The legend of a family names a stopped member's message in the user's language: the
// picture in English is the Czech one with the English legend drawn over it (the wider box
// covers the Czech one).
TEST_F(DrawingMessages, FamilyLegendShowsTheUsersLanguage) {
  const controlpanel::TSweep family{'T', -1.0, 1.0, 3};
  controlpanel::TPanelInputs members = Inputs("x^2/T+y^2-1");
  members.family = family;
  platform::SetMessageLanguage(kEnglish);
  // The pixels are taken out before the Czech render below draws on the program's shared plane.
  const std::vector<std::uint8_t> english =
      Pixels(*headless::RenderPlane(members, 1, kSide).bitmap);
  platform::SetMessageLanguage(kCzech);
  // The result is dropped on purpose: what matters is the picture left on the shared plane, which
  // the English legend is then drawn over.
  headless::RenderPlane(members, 1, kSide);

  std::vector<controlpanel::TLegendEntry> legend;
  const std::vector<double> values = controlpanel::SweepValues(family);
  for (int m = 0; m < family.count; ++m) {
    const std::string label = controlpanel::SweepLabel(family, values[std::size_t(m)]);
    // An exact comparison works because the middle of -1 to 1 in three values is exactly 0. With
    // other ends or another count, the stopped member may have to be recognised differently.
    const bool stopped = values[std::size_t(m)] == 0.0;
    legend.push_back({.colour = controlpanel::FamilyColours(m).curve,
                      .text = stopped ? label + ": Division by zero" : label,
                      .stopped = stopped});
  }
  // The plane the render above has just drawn on, not a new one.
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  controlpanel::DrawLegend(plane, legend);
  const std::vector<std::uint8_t> expected = Pixels(*plane.Image1.Picture.Bitmap());
  // Fatal, since the loop below indexes both vectors by the size of the first.
  ASSERT_EQ(english.size(), expected.size());
  // Stops at the first differing pixel and names it as column, row: i = 405 is 5, 2. The casts to
  // int make the palette indices print as numbers, not characters.
  for (std::size_t i = 0; i < english.size(); ++i)
    ASSERT_EQ(int(english[i]), int(expected[i])) << "pixel " << i % kSide << ", " << i / kSide;
}

}  // namespace
