// The Windows command line split into arguments by the C run-time's rules: quotes,
// backslashes before quotes, and the program's name, which has rules of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsArguments.h"

namespace platform {
namespace {

TEST(WindowsArgumentsTest, SplitsAsTheRunTimeDoes) {
  struct TCase {
    const char* line;
    std::vector<std::string> words;
  };
  const TCase cases[] = {
      {"prog", {"prog"}},
      {"", {""}},
      {"prog  a\tb  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\r.exe" --output x)", {R"(C:\Program Files\r.exe)", "--output", "x"}},
      // The program's name keeps its backslashes, even before a quote.
      {R"(C:\dir\"quoted name" a)", {R"(C:\dir\"quoted)", "name a"}},
      // Microsoft's own examples.
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", "ab\" c d"}},
      // An empty argument, a trailing backslash, an unclosed quote.
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p C:\out\ y)", {"p", R"(C:\out\)", "y"}},
      {R"(p "open ended)", {"p", "open ended"}},
      // UTF-8 passes through whole.
      {"p --output \"k\xC5\x99ivky \xE2\x88\x9E.png\" --equation x\xC2\xB2",
       {"p", "--output", "k\xC5\x99ivky \xE2\x88\x9E.png", "--equation", "x\xC2\xB2"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitWindowsCommandLine(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace platform
