// Text for a terminal: columns counted in characters, and the place of a message marked with
// carets under a text, as the renderer prints a relation it could not read.
#include <gtest/gtest.h>

#include <string>

#include "TerminalText.h"

namespace controlpanel {
namespace {

TEST(TerminalTextTest, ColumnsCountCharactersNotBytes) {
  const struct {
    const char* text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"y=sinx", 6},
      {"y≤sinx", 6},
      {"π·x−1", 5},
      {"…", 1},
      {"\t", 1},
      {"a\xffz", 3},    // a byte that begins no character is a column of its own
      {"\xe2\x89", 2},  // so is each byte of a sequence cut short
      {"\xc0\xaf", 1},  // an overlong form is one, as the relation language counts it
      {"\xf0\x9f\x98\x80", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << c.text;
}

// Sixty digits, 0123456789 six times: the digit says where a window begins.
const std::string kDigits = [] {
  std::string digits;
  for (int i = 0; i < 60; ++i) digits += char('0' + i % 10);
  return digits;
}();

TEST(TerminalTextTest, MarksThePlaceUnderTheText) {
  const struct {
    const char* what;
    std::string text;
    std::size_t from, length, width;
    const char* shown;
    const char* carets;
  } cases[] = {
      {"a name", "y=sinx", 2, 4, 79, "  y=sinx", "    ^^^^"},
      {"characters before it, not bytes", "y≤sinx", 2, 4, 79, "  y≤sinx", "    ^^^^"},
      {"tabs as spaces", "y\t=\tsinx", 4, 4, 79, "  y = sinx", "      ^^^^"},
      {"control characters as spaces", "a\nb\x7fz", 4, 1, 79, "  a b z", "      ^"},
      {"a byte of no character", "a\xffz", 2, 1, 79, "  a\xef\xbf\xbdz", "    ^"},
      {"an overlong form", "\xc0\xafx", 1, 1, 79, "  \xef\xbf\xbdx", "   ^"},
      {"the end", "x+", 2, 1, 79, "  x+", "    ^"},
      {"past the end", "x+", 10, 3, 79, "  x+", "    ^"},
      {"reaching past the end", "x+(", 2, 5, 79, "  x+(", "    ^"},
      {"no length", "abc", 1, 0, 79, "  abc", "   ^"},
      {"an empty text", "", 0, 1, 79, "  ", "  ^"},
      {"a text that just fits", kDigits.substr(0, 18), 17, 1, 20, "  012345678901234567",
       "                   ^"},
      {"its end just fits", kDigits.substr(0, 17), 17, 1, 20, "  01234567890123456",
       "                   ^"},
      // Too long for the line (18 columns here): a window, "…" where it is cut.
      {"near the start", kDigits, 3, 2, 20, "  01234567890123456…", "     ^^"},
      {"in the middle", kDigits, 30, 3, 20, "  …4567890123456789…", "         ^^^"},
      {"near the end", kDigits, 50, 2, 20, "  …34567890123456789", "          ^^"},
      {"past the end", kDigits, 60, 1, 20, "  …4567890123456789", "                   ^"},
      {"longer than the window", kDigits, 20, 30, 20, "  …0123456789012345…",
       "   ^^^^^^^^^^^^^^^^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TMarkedText marked = MarkPlace(c.text, c.from, c.length, 2, c.width);
    EXPECT_EQ(marked.text, c.shown);
    EXPECT_EQ(marked.carets, c.carets);
  }
}

// A text of 100,000 characters, most of them two bytes long, around a name in the middle: the
// line is as wide as a terminal, and the carets stand under the name.
TEST(TerminalTextTest, ALongTextShowsAWindowWithThePlaceUnderTheCarets) {
  std::string text;
  for (int i = 0; i < 49998; ++i) text += "π";
  const std::size_t name = Columns(text);
  text += "sinx";
  for (int i = 0; i < 49998; ++i) text += "·";
  const TMarkedText marked = MarkPlace(text, name, 4, 2);
  EXPECT_EQ(Columns(marked.text), kTerminalWidth);
  EXPECT_TRUE(marked.text.starts_with("  …π"));
  EXPECT_TRUE(marked.text.ends_with("·…"));
  const std::size_t at = marked.carets.find('^');
  EXPECT_EQ(marked.carets.substr(at), "^^^^");
  // The characters above the carets: columns of the text line, which begin as many columns in.
  std::size_t column = 0, byte = 0;
  for (; column < at; ++column) {
    do ++byte;
    while ((marked.text[byte] & 0xC0) == 0x80);
  }
  EXPECT_EQ(marked.text.substr(byte, 4), "sinx");
}

}  // namespace
}  // namespace controlpanel
