/*
 * Checks the font's glyph table by its rules, not by its pictures: ink stays inside each cell,
 * digits line up in columns, and bytes without a glyph share the question mark's. The expected
 * text widths are summed from GlyphFor itself. A glyph can therefore be redrawn or widened within
 * these rules without changing a number here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "BitmapFont.h"

namespace platform {
namespace {

constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

TEST(BitmapFontTest, PrintableGlyphsInkOnlyInsideTheirCell) {
  for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
    SCOPED_TRACE(std::string("glyph '") + c + "'");
    const TGlyph& glyph = GlyphFor(c);
    EXPECT_GE(glyph.width, 1);
    EXPECT_LE(glyph.width, 16);
    bool inked = false;
    for (int row = 0; row < kFontCellHeight; ++row) {
      // Bits at or above the width must be clear: with width 5, a row of 0x1F passes and 0x20
      // leaves 1.
      EXPECT_EQ(glyph.rows[row] >> glyph.width, 0) << "row " << row;
      inked = inked || glyph.rows[row] != 0;
    }
    // A blank cell other than the space would be a glyph nobody drew.
    EXPECT_EQ(inked, c != ' ');
    // Row 0 is leading, so descenders of one line of labels never touch the next line.
    EXPECT_EQ(glyph.rows[0], 0);
  }
}

TEST(BitmapFontTest, DigitsShareOneWidth) {
  for (char c = '1'; c <= '9'; ++c) {
    EXPECT_EQ(GlyphFor(c).width, GlyphFor('0').width) << "digit " << c;
  }
}

TEST(BitmapFontTest, BytesOutsidePrintableAsciiDrawAsQuestionMark) {
  for (const char c : {'\0', '\t', '\x1F', '\x7F', '\x80', '\xC8', '\xFF'}) {
    // Comparing addresses demands the very same glyph, not one that looks alike.
    EXPECT_EQ(&GlyphFor(c), &GlyphFor('?')) << "byte " << static_cast<int>(c);
  }
  EXPECT_NE(&GlyphFor('!'), &GlyphFor('?'));
}

TEST(BitmapFontTest, TextWidthAddsAdvances) {
  struct TCase {
    std::string_view text;
    int width;
  };
  const TCase cases[] = {
      {"", 0},
      {"-14", GlyphFor('-').width + GlyphFor('1').width + GlyphFor('4').width},
      {"a\xC8", GlyphFor('a').width + GlyphFor('?').width},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(TextWidth(test.text), test.width) << '"' << test.text << '"';
  }
}

}  // namespace
}  // namespace platform
