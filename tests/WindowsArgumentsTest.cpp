// The Windows command line split into arguments as CommandLineToArgvW does: quotes, doubled
// quotes inside and outside quotes, backslashes before quotes, blanks, empty arguments, and the
// program's name, which has rules of its own. On Windows (and under Wine) every row is also
// split by the system itself, which is the reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsArguments.h"

#ifdef _WIN32
#include <windows.h>

#include "WideText.h"
#endif

namespace platform {
namespace {

struct TCase {
  const char* line;
  std::vector<std::string> words;
};

const TCase kCases[] = {
    {"prog", {"prog"}},
    {"prog  a\tb  ", {"prog", "a", "b"}},
    // The program's name: quotes group it and nothing escapes; an argument may start right
    // after its closing quote; a line that starts with a blank has an empty name.
    {R"("C:\Program Files\r.exe" --output x)", {R"(C:\Program Files\r.exe)", "--output", "x"}},
    {R"("C:\a b"c d)", {R"(C:\a b)", "c", "d"}},
    {R"("C:\a b\" c)", {R"(C:\a b\)", "c"}},
    {R"("unclosed name)", {"unclosed name"}},
    {R"(C:\dir\"quoted name" a)", {R"(C:\dir\"quoted)", "name a"}},
    {R"(C:\dir\a""b c)", {R"(C:\dir\a""b)", "c"}},
    {" a b", {"", "a", "b"}},
    {"\tp a", {"", "p", "a"}},
    // Doubled quotes: inside quotes a literal quote that ends the quoted part, outside an
    // empty quoted part.
    {R"(p.exe "a""b c" d)", {"p.exe", R"(a"b)", "c d"}},
    {R"(p a"b"" c d)", {"p", R"(ab")", "c", "d"}},
    {R"(p a""b)", {"p", "ab"}},
    {R"(p """)", {"p", R"(")"}},
    {R"(p """" x)", {"p", R"(" x)"}},
    {R"(p """""" x)", {"p", R"("")", "x"}},
    {R"(p "a"b c"d e")", {"p", "ab", "cd e"}},
    // Backslashes: only before a quote are they escapes.
    {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
    {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
    {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
    {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
    {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
    {R"(p "a\"" b)", {"p", R"(a")", "b"}},
    {R"(p "a\\"" b)", {"p", R"(a\")", "b"}},
    {R"(p \"a)", {"p", R"("a)"}},
    {R"(p C:\out\ y)", {"p", R"(C:\out\)", "y"}},
    {R"(p "C:\out\\" y)", {"p", R"(C:\out\)", "y"}},
    {R"(p "C:\out\" y)", {"p", R"(C:\out" y)"}},
    {R"(p a\)", {"p", R"(a\)"}},
    // Empty arguments, blanks inside quotes, an unclosed quote.
    {R"(p "" x)", {"p", "", "x"}},
    {R"(p "")", {"p", ""}},
    {"p \"a\tb\"\t\"\"", {"p", "a\tb", ""}},
    {R"(p "open ended)", {"p", "open ended"}},
    // UTF-8 passes through whole.
    {"p --output \"k\xC5\x99ivky \xE2\x88\x9E.png\" --equation x\xC2\xB2",
     {"p", "--output", "k\xC5\x99ivky \xE2\x88\x9E.png", "--equation", "x\xC2\xB2"}},
};

TEST(WindowsArgumentsTest, SplitsAsTheSystemDoes) {
  for (const TCase& c : kCases) EXPECT_EQ(SplitWindowsCommandLine(c.line), c.words) << c.line;
}

TEST(WindowsArgumentsTest, AnEmptyLineGivesAnEmptyName) {
  EXPECT_EQ(SplitWindowsCommandLine(""), std::vector<std::string>{""});
}

#ifdef _WIN32
// The system's own splitter. shell32 is loaded here, not linked: it brings the window system
// into every process of the test program, and only these cases need it.
using TCommandLineToArgvW = LPWSTR*(WINAPI*)(LPCWSTR, int*);

TCommandLineToArgvW SystemSplitter() {
  const HMODULE shell = LoadLibraryW(L"shell32.dll");
  return shell == nullptr ? nullptr
                          : reinterpret_cast<TCommandLineToArgvW>(reinterpret_cast<void*>(
                                GetProcAddress(shell, "CommandLineToArgvW")));
}

std::vector<std::string> SystemSplit(const std::string& line) {
  static const TCommandLineToArgvW split = SystemSplitter();
  if (split == nullptr) {
    ADD_FAILURE() << "no CommandLineToArgvW";
    return {};
  }
  int count = 0;
  LPWSTR* words = split(windows::WideFromUtf8(line).c_str(), &count);
  std::vector<std::string> out;
  for (int i = 0; words != nullptr && i < count; ++i)
    out.push_back(windows::Utf8FromWide(words[i]));
  LocalFree(words);
  return out;
}

TEST(WindowsArgumentsTest, TheSystemAgreesOnEveryRow) {
  for (const TCase& c : kCases) EXPECT_EQ(SystemSplit(c.line), c.words) << c.line;
}

TEST(WindowsArgumentsTest, TheSystemNamesTheProgramForAnEmptyLine) {
  // The one departure the splitter states: the system fills in the program's own path.
  const std::vector<std::string> words = SystemSplit("");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NE(words[0], "");
}
#endif

}  // namespace
}  // namespace platform
