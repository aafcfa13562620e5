// Both programs' command lines: what they read, what they refuse and why, and that their help,
// their manual pages and the README list the same options and exit statuses. The lists come
// from the programs' own option table, so a new option is checked without touching this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ControlPanel.h"
#include "Messages.h"
#include "Render.h"

namespace controlpanel {
namespace {

// Gives the message ParseCommandLine returns, or nullopt when the arguments were read. The list is
// taken by value, so a row of a case table keeps its own arguments when the program name is put in
// front.
std::optional<std::string> Parse(TProgram program, std::vector<const char*> args,
                                 TCommandLine& line) {
  // ParseCommandLine takes its arguments as main does, with the program's name at index 0. Without
  // this entry the first real argument would stand in the name's place.
  args.insert(args.begin(), "program");
  return ParseCommandLine(program, int(args.size()), args.data(), line);
}

constexpr TProgram kRenderer = TProgram::Renderer;
constexpr TProgram kWindow = TProgram::Window;

// Covers the two ways to give a value, "--x1=-1,5" and "--x2 -2". The limits stay text here:
// "-1,5" keeps its comma, and no number is made of it yet.
TEST(CommandLineTest, ReadsValuesInBothFormsAndFlags) {
  TCommandLine line;
  ASSERT_EQ(Parse(kRenderer,
                  {"--equation", "-x^2+y", "--x1=-1,5", "--x2", "-2", "--y1=", "--no-axes",
                   "--size", "64", "--threads=3", "--output", "-"},
                  line),
            std::nullopt);
  EXPECT_EQ(line.inputs.equation, "-x^2+y");  // a value may begin with a minus
  EXPECT_EQ(line.inputs.x1, "-1,5");
  EXPECT_EQ(line.inputs.x2, "-2");
  // "--y1=" gives a value that happens to be empty, which differs from a missing value: the
  // reading succeeds and the field is emptied.
  EXPECT_EQ(line.inputs.y1, "");
  EXPECT_FALSE(line.inputs.axes);
  EXPECT_EQ(line.size, 64);
  EXPECT_EQ(line.threads, 3u);
  EXPECT_EQ(line.output, "-");

  // A second, fresh line, so that nothing read for the renderer can make the window's checks pass.
  TCommandLine window;
  ASSERT_EQ(Parse(kWindow, {"--start", "--equation=--no-axes"}, window), std::nullopt);
  EXPECT_TRUE(window.start);
  EXPECT_EQ(window.inputs.equation, "--no-axes");  // the "=" form takes any text
}

// The arguments after the option would be refused if the reading went on: "--bogus" is an unknown
// option. The renderer also gets no --output here, which is an error in an ordinary run, so help
// and version must come before that check too.
TEST(CommandLineTest, HelpAndVersionInBothProgramsEndTheReading) {
  for (const TProgram program : {kRenderer, kWindow})
    for (const char* option : {"-h", "--help", "--version"}) {
      SCOPED_TRACE(option);
      TCommandLine line;
      EXPECT_EQ(Parse(program, {"--x1", "1", option, "--bogus"}, line), std::nullopt);
      // The loop does not tell the two flags apart; it asks only that one of them is set for each
      // spelling.
      EXPECT_TRUE(line.help || line.version);
    }
}

// In "--set=k=-2e-3" the first "=" ends the option's name and the second parts the letter from the
// number. Letters are read in either case and kept as capitals, so k sets K and the sweep over r
// is stored under 'R'.
TEST(CommandLineTest, ReadsParameterValuesFamiliesAndAnimations) {
  TCommandLine line;
  ASSERT_EQ(Parse(kRenderer,
                  {"--set", "T=1.5", "--set=k=-2e-3", "--set", "T=0.25", "--also", "x-y",
                   "--also=x+y", "--animate", "r=-1:2.5:12", "--delay", "40", "--output", "a.png"},
                  line),
            std::nullopt);
  EXPECT_EQ(line.inputs.parameters.Of('T'), 0.25);  // the last one given counts
  EXPECT_EQ(line.inputs.parameters.Of('K'), -2e-3);
  // N was not set on this command line, so it must read as zero rather than be left undefined.
  EXPECT_EQ(line.inputs.parameters.Of('N'), 0.0);
  EXPECT_EQ(line.inputs.also, (std::vector<std::string>{"x-y", "x+y"}));
  EXPECT_EQ(line.animate, (TSweep{'R', -1.0, 2.5, 12}));
  EXPECT_EQ(line.delay_ms, 40);
  TCommandLine window;
  ASSERT_EQ(Parse(kWindow, {"--family", "Z=3:-3:64"}, window), std::nullopt);
  // A sweep may run downwards, from 3 to -3; only equal ends are refused. 64 is the largest count
  // a family takes, so this row also holds the upper limit in place.
  EXPECT_EQ(window.inputs.family, (TSweep{'Z', 3.0, -3.0, 64}));
}

// --relation gives the equation box's text and turns the relation mode on, for the current
// text and every --also text alike; --equation (or neither) leaves the mode off.
TEST(CommandLineTest, ReadsARelationAndMakesTheKeptCurvesRelations) {
  // Each row gives a program, its arguments and the three inputs they must lead to. The rows cover
  // --also before and after --relation, an empty relation, a repeated --relation where the last
  // one counts, and texts that begin with a minus.
  const struct {
    TProgram program;
    std::vector<const char*> args;
    // Compared with a std::string as a C string, so the row that uses kDefaultEquation.data()
    // relies on that text ending in a null character.
    const char* equation;
    bool relations;
    std::vector<std::string> also;
  } cases[] = {
      {kRenderer,
       {"--relation", "y=sin(x)", "--also", "x<1", "--also=y>0 or x>0", "--output", "a.png"},
       "y=sin(x)",
       true,
       {"x<1", "y>0 or x>0"}},
      {kRenderer,
       {"--also", "x<1", "--relation=x^2+y^2<1", "--output", "a.png"},
       "x^2+y^2<1",
       true,
       {"x<1"}},
      {kRenderer, {"--relation", "-x<y", "--output", "a.png"}, "-x<y", true, {}},
      {kRenderer, {"--relation", "", "--output", "a.png"}, "", true, {}},
      {kRenderer, {"--relation", "a", "--relation", "b", "--output", "a.png"}, "b", true, {}},
      {kRenderer, {"--equation", "x-y", "--also", "x", "--output", "a.png"}, "x-y", false, {"x"}},
      {kRenderer, {"--output", "a.png"}, kDefaultEquation.data(), false, {}},
      {kWindow, {"--relation", "|x|+|y|<1", "--start"}, "|x|+|y|<1", true, {}},
      {kWindow, {"--relation=--no-axes"}, "--no-axes", true, {}},
      {kWindow, {"--equation", "x*y-1"}, "x*y-1", false, {}},
  };
  for (const auto& c : cases) {
    // The label is just the first argument, which several rows share; the values printed by a
    // failed check tell them apart.
    SCOPED_TRACE(c.args.front());
    TCommandLine line;
    ASSERT_EQ(Parse(c.program, c.args, line), std::nullopt);
    EXPECT_EQ(line.inputs.equation, c.equation);
    EXPECT_EQ(line.inputs.relations, c.relations);
    EXPECT_EQ(line.inputs.also, c.also);
  }
}

// What the panel holds after the inputs are typed in: the mode, and the mode of every kept
// curve; inputs without --relation switch a mode left on by earlier ones off again.
TEST(CommandLineTest, TypedInputsSetThePanelsModeAndTheKeptCurvesMode) {
  // The modes alternate so that each false round follows a true one. A mode that was only ever
  // switched on would pass the first round and fail the second.
  for (const bool relations : {true, false, true, false}) {
    SCOPED_TRACE(relations);
    TPanelInputs inputs;
    inputs.equation = relations ? "x^2+y^2<1" : "x^2+y^2-1";
    inputs.relations = relations;
    inputs.also = {"x-y", "x+y"};
    // Called for what it leaves behind in the panel; the picture itself is not looked at.
    headless::RenderPlane(inputs, 1, graph2d::kPlaneSide);
    // Fetched after the call in every round, so the checks see the panel that the global pointer
    // names once the inputs have been typed in.
    const TControl_Panel& panel = *Control_Panel;
    EXPECT_EQ(panel.Relations, relations);
    EXPECT_EQ(panel.EditRov.Text(), inputs.equation);
    // Two in later rounds as well: the kept curves of an earlier round must not pile up. An
    // assertion, since the loop below would check nothing if the list were empty.
    ASSERT_EQ(panel.Kept.size(), 2u);
    for (const TKeptCurve& kept : panel.Kept) EXPECT_EQ(kept.relation, relations) << kept.equation;
  }
}

// The rows sit at the edges of the double's range. A number too small to hold becomes a zero with
// its sign kept, as "-1e-400" gives -0.0, while 1e-310 and the smallest subnormal must survive as
// they are. Numbers too large are refused instead; the usage errors below cover those.
TEST(CommandLineTest, ReadsAValueAsTheNearestDouble) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"+1", 1.0},
      {"+.5", 0.5},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"+1e-400", 0.0},
      {"1e-310", 1e-310},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A named string, because Parse receives only a pointer into it; it has to live until the call
    // returns.
    const std::string arg = std::string("T=") + c.text;
    TCommandLine line;
    ASSERT_EQ(Parse(kWindow, {"--set", arg.c_str()}, line), std::nullopt);
    EXPECT_EQ(line.inputs.parameters.Of('T'), c.value);
    // The comparison above takes 0.0 and -0.0 as equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(line.inputs.parameters.Of('T')), std::signbit(c.value));
  }
}

// Each row holds one command line and the complete message it must give. Renderer rows about some
// other error still carry "--output a.png", so that a missing output cannot be the error reported
// in its place.
TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
  // Some rows hold less obvious rules. "T=0:-0:5" is refused because the ends are compared as
  // numbers, and 0 equals -0. "1e-400x" is refused although "1e-400" is read, because the whole
  // text has to be a number. The ninth --also is the one named in the error, the first eight being
  // within the limit.
  const struct {
    TProgram program;
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {kWindow, {"--start=1"}, "--start takes no value"},
      {kRenderer, {"--no-axes=yes", "--output", "a.png"}, "--no-axes takes no value"},
      {kWindow, {"--help=1"}, "--help takes no value"},
      {kWindow,
       {"--equation", "--no-axes"},
       "missing value for --equation: '--no-axes' is an "
       "option (to give it as the value, write "
       "--equation=--no-axes)"},
      {kRenderer,
       {"--x1", "-h", "--output", "a.png"},
       "missing value for --x1: '-h' is an option "
       "(to give it as the value, write --x1=-h)"},
      {kWindow,
       {"--x2", "--start=1"},
       "missing value for --x2: '--start=1' is an option (to give "
       "it as the value, write --x2=--start=1)"},
      {kWindow, {"--x1"}, "missing value for --x1"},
      {kWindow, {"--relation"}, "missing value for --relation"},
      {kRenderer,
       {"--relation", "--output", "a.png"},
       "missing value for --relation: '--output' is an option (to give it as the value, write "
       "--relation=--output)"},
      // One text to draw: the classic equation or the relation, never both.
      {kRenderer,
       {"--equation", "x-y", "--relation", "y=x", "--output", "a.png"},
       "--equation and --relation both give the text to draw: give one of them"},
      {kRenderer,
       {"--relation=y=x", "--output", "a.png", "--equation=x-y"},
       "--equation and --relation both give the text to draw: give one of them"},
      {kWindow,
       {"--relation", "y=x", "--equation", "x-y"},
       "--equation and --relation both give the text to draw: give one of them"},
      {kWindow,
       {"--equation", "x-y", "--start", "--relation", "y<x"},
       "--equation and --relation both give the text to draw: give one of them"},
      {kWindow, {"--bogus"}, "unknown option '--bogus'"},
      {kWindow, {"--output", "a.png"}, "unknown option '--output'"},
      {kRenderer, {"--start", "--output", "a.png"}, "unknown option '--start'"},
      {kWindow, {"stray"}, "unexpected argument 'stray'"},
      {kRenderer, {"--output", "a.png", "-"}, "unexpected argument '-'"},
      {kRenderer, {"--x1", "1"}, "missing --output FILE"},
      {kRenderer, {"--output="}, "--output takes a file name, or - for standard output"},
      {kRenderer,
       {"--size", "15", "--output", "a.png"},
       "--size takes a whole number from 16 to 4096"},
      {kRenderer,
       {"--threads", "x", "--output", "a.png"},
       "--threads takes a whole number from 0 to 256"},
      // The parameter letters: only the six, finite numbers, counts in range, a real range.
      {kWindow,
       {"--set", "x=1"},
       "--set x=1: 'x' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kWindow,
       {"--set", "Y=1"},
       "--set Y=1: 'Y' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kRenderer,
       {"--set", "A=1", "--output", "a.png"},
       "--set A=1: 'A' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kWindow,
       {"--set", "TT=1"},
       "--set TT=1: 'TT' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kWindow,
       {"--set", "1.5"},
       "--set 1.5: '1.5' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kWindow, {"--set", "T="}, "--set T=: '' is not a finite number"},
      {kWindow, {"--set", "T=inf"}, "--set T=inf: 'inf' is not a finite number"},
      {kWindow, {"--set", "T=nan"}, "--set T=nan: 'nan' is not a finite number"},
      {kWindow, {"--set", "T=1e999"}, "--set T=1e999: '1e999' is not a finite number"},
      {kWindow, {"--set", "T=1,5"}, "--set T=1,5: '1,5' is not a finite number"},
      {kWindow, {"--set", "T=1.5x"}, "--set T=1.5x: '1.5x' is not a finite number"},
      {kWindow, {"--set", "T=+"}, "--set T=+: '+' is not a finite number"},
      {kWindow, {"--set", "T=++1"}, "--set T=++1: '++1' is not a finite number"},
      {kWindow, {"--set", "T=+-1"}, "--set T=+-1: '+-1' is not a finite number"},
      {kWindow, {"--set", "T=+inf"}, "--set T=+inf: '+inf' is not a finite number"},
      {kWindow, {"--set", "T=-1e999"}, "--set T=-1e999: '-1e999' is not a finite number"},
      {kWindow, {"--set", "T=+1e999"}, "--set T=+1e999: '+1e999' is not a finite number"},
      {kWindow, {"--set", "T=1e-400x"}, "--set T=1e-400x: '1e-400x' is not a finite number"},
      {kWindow,
       {"--family", "x=0:1:3"},
       "--family x=0:1:3: 'x' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kWindow, {"--family", "T=0:1"}, "--family T=0:1: write T=LOW:HIGH:COUNT"},
      {kWindow,
       {"--family", "T=0:1:1"},
       "--family T=0:1:1: COUNT takes a whole number from 2 to 64"},
      {kRenderer,
       {"--family", "T=0:1:65", "--output", "a.png"},
       "--family T=0:1:65: COUNT takes a whole number from 2 to 64"},
      {kWindow, {"--family", "T=2:2:5"}, "--family T=2:2:5: LOW and HIGH are the same number"},
      {kWindow, {"--family", "T=0:-0:5"}, "--family T=0:-0:5: LOW and HIGH are the same number"},
      {kWindow, {"--family", "T=a:1:5"}, "--family T=a:1:5: 'a' is not a finite number"},
      {kWindow, {"--family", "T=0:inf:5"}, "--family T=0:inf:5: 'inf' is not a finite number"},
      {kRenderer,
       {"--animate", "T=0:1:1", "--output", "a.png"},
       "--animate T=0:1:1: FRAMES takes a whole number from 2 to 1000"},
      {kRenderer,
       {"--animate", "T=0:1:1001", "--output", "a.png"},
       "--animate T=0:1:1001: FRAMES takes a whole number from 2 to 1000"},
      {kRenderer,
       {"--animate", "y=0:1:10", "--output", "a.png"},
       "--animate y=0:1:10: 'y' is not a parameter letter (one of K, N, R, S, T, Z)"},
      {kRenderer,
       {"--animate", "T=1:1:10", "--output", "a.png"},
       "--animate T=1:1:10: LOW and HIGH are the same number"},
      {kRenderer,
       {"--animate", "T=0:1:10", "--family", "T=0:1:3", "--output", "a.png"},
       "--animate and --family make different pictures: give one of them"},
      {kRenderer,
       {"--delay", "0", "--animate", "T=0:1:10", "--output", "a.png"},
       "--delay takes a whole number from 1 to 65535"},
      {kRenderer,
       {"--delay", "50", "--output", "a.png"},
       "--delay is the frame time of --animate, not given"},
      {kWindow, {"--animate", "T=0:1:3"}, "unknown option '--animate'"},
      {kWindow, {"--also", "x"}, "unknown option '--also'"},
      {kRenderer,
       {"--also", "1", "--also", "2", "--also", "3", "--also", "4", "--also",   "5",
        "--also", "6", "--also", "7", "--also", "8", "--also", "9", "--output", "a.png"},
       "--also 9: at most 8 kept curves"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    TCommandLine line;
    // Compares the optional itself with the text. A command line that is wrongly accepted gives
    // nullopt, which is unequal to any string, so the row fails without an empty optional being
    // read.
    EXPECT_EQ(Parse(c.program, c.args, line), std::string(c.error));
  }
}

// A final newline adds no empty line at the end, but empty lines in the middle are kept:
// "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The columns a line of UTF-8 takes in a terminal: one per character.
std::size_t CharacterCount(const std::string& line) {
  // The bytes that continue a character have the top bits 10, so they are skipped and each
  // character counts once, at its first byte. For "é", bytes C3 A9, C3 masks to C0 and counts, A9
  // masks to 80 and does not. The mask also makes the result the same whether char is signed or
  // not.
  return std::size_t(std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(CommandLineTest, HelpFitsATerminalAndListsEveryOptionAndStatus) {
  for (const TProgram program : {kRenderer, kWindow}) {
    const std::string help = Usage(program);
    // Measured in characters, since a byte count would make lines with accented letters or symbols
    // seem too wide.
    for (const std::string& line : Lines(help)) EXPECT_LE(CharacterCount(line), kHelpWidth) << line;
    // The newline and two spaces tie the match to the start of a row, and the two spaces after it
    // to the end of its first column. A mention in running text, or a longer entry that begins
    // alike, does not count.
    for (const TLanguageRow& row : RelationLanguage())
      EXPECT_NE(help.find("\n  " + std::string(row.written) + "  "), std::string::npos)
          << row.written;
    // Checked in both directions: an option the program reads must have a row, and one that
    // belongs only to the other program must not.
    for (const TOption& option : Options())
      EXPECT_EQ(help.find("\n  " + OptionLabel(option) + " ") != std::string::npos,
                option.ReadBy(program))
          << OptionLabel(option);
    for (const TExitStatus& status : ExitStatuses(program))
      EXPECT_NE(help.find("\n  " + std::to_string(status.code) + "  "), std::string::npos);
  }
}

// --- The documents -------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that could not be opened is neither good nor at its end, so the failure names its path.
  // The test goes on with an empty text, and the searches in it then fail as well.
  EXPECT_TRUE(in.good() || in.eof()) << path;
  return text.str();
}

// The words of a roff request's arguments, quotes respected.
std::vector<std::string> RoffArguments(const std::string& text) {
  // Splits at spaces outside quotes: `"a b" c` gives "a b" and "c". The quotes are dropped, and
  // may open in the middle of a word.
  std::vector<std::string> words;
  std::string word;
  // `any` records that a word has begun even if it holds no characters. It keeps an argument
  // written as "" while a run of several spaces adds no empty words.
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // The last word has no space after it to push it out, so it is added here.
  if (any) words.push_back(word);
  return words;
}

std::string Unescape(std::string text) {
  // The order matters: "\e" comes last, so that the backslash it leaves is not taken for the start
  // of one of the escapes before it. Thus `\e-` ends as `\-` and not as "-".
  static const std::pair<std::string, std::string> kEscapes[] = {
      {"\\-", "-"}, {"\\ ", " "}, {"\\&", ""}, {"\\(aq", "'"}, {"\\e", "\\"}};
  // Searches from the start again after each replacement until none is left. This ends because
  // every replacement is shorter than its escape.
  for (const auto& [from, to] : kEscapes)
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), to);
  return text;
}

// The text a line of a manual page shows: the font requests' arguments run together (the
// alternating ones) or spaced (.B, .I), escapes resolved.
std::string RoffText(const std::string& line) {
  static const std::regex kRequest(R"(^\.(B|I|BI|BR|RB|IR|RI|IB)( (.*))?$)");
  std::smatch match;
  // Other lines, plain text and other requests alike, come back whole with only their escapes
  // resolved.
  if (!std::regex_match(line, match, kRequest)) return Unescape(line);
  const std::vector<std::string> args = RoffArguments(match[3]);
  std::string text;
  // Two-letter requests switch fonts between arguments and set them without a gap: ".BR a b" shows
  // "ab", where ".B a b" shows "a b".
  const bool alternating = match[1].length() == 2;
  for (std::size_t i = 0; i < args.size(); ++i)
    text += (i > 0 && !alternating ? " " : "") + args[i];
  return Unescape(text);
}

// The lines of one section (from ".SH NAME" to the next ".SH").
std::vector<std::string> Section(const std::string& page, const std::string& name) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : Lines(page)) {
    // Any heading ends the section before it, and the heading line itself is never part of the
    // result. The name must match the whole rest of the line; one that is not found gives an empty
    // list, which the callers' comparisons then report.
    if (line.starts_with(".SH ")) {
      inside = line == ".SH " + name;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The texts of the lines that follow ".TP": an option list's labels, or the exit statuses.
std::vector<std::string> TaggedParagraphs(const std::vector<std::string>& section) {
  std::vector<std::string> tags;
  // Written as i + 1 < size() so that a ".TP" on the last line has no label read past the end, and
  // so that an empty section does not wrap the unsigned size around.
  for (std::size_t i = 0; i + 1 < section.size(); ++i)
    if (section[i] == ".TP") tags.push_back(RoffText(section[i + 1]));
  return tags;
}

// The synopsis as it reads: one text per line that .br ends, spaces collapsed.
std::vector<std::string> ManSynopsis(const std::string& page) {
  // Starts with one empty text, so that back() is valid from the first line on.
  std::vector<std::string> lines(1);
  for (const std::string& line : Section(page, "SYNOPSIS")) {
    if (line == ".br") {
      lines.emplace_back();
      continue;
    }
    lines.back() += (lines.back().empty() ? "" : " ") + RoffText(line);
  }
  return lines;
}

// Shortens runs of spaces only; tabs and line breaks stay.
std::string Collapsed(const std::string& text) {
  return std::regex_replace(text, std::regex(" +"), " ");
}

// The synopsis with each of its lines' continuations joined to it, as ManSynopsis reads.
std::vector<std::string> SynopsisLogicalLines(TProgram program) {
  std::vector<std::string> lines;
  for (const std::string& line : Synopsis(program)) {
    // A line that begins with a space continues the one before. The first line is taken as it is,
    // since there is nothing to join it to.
    if (line.starts_with(' ') && !lines.empty())
      lines.back() += line;
    else
      lines.push_back(line);
  }
  // Done after joining, because the indentation of a continuation lands in the middle of the
  // joined line: "a" and "    b" become "a b".
  for (std::string& line : lines) line = Collapsed(line);
  return lines;
}

// Keeps the order of the option table, so a page compared with this list must have the same
// options in the same order.
std::vector<std::string> ExpectedLabels(TProgram program) {
  std::vector<std::string> labels;
  for (const TOption& option : Options())
    if (option.ReadBy(program)) labels.push_back(OptionLabel(option));
  return labels;
}

std::vector<std::string> ExpectedCodes(TProgram program) {
  std::vector<std::string> codes;
  for (const TExitStatus& status : ExitStatuses(program))
    codes.push_back(std::to_string(status.code));
  return codes;
}

// Pairs each program with its page's template under man/. The README test uses the page name only
// to label its failures.
const struct {
  TProgram program;
  const char* page;
} kPages[] = {{kRenderer, "implicit-curve-render.1.in"}, {kWindow, "implicit-curve.1.in"}};

// Whole lists are compared, so an entry that is missing, surplus, out of order or worded
// differently fails.
TEST(CommandLineDocumentsTest, ManualPagesListTheOptionsAndExitStatuses) {
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.page);
    const std::string page = ReadFile(std::string(SOURCE_DIR "/man/") + p.page);
    EXPECT_EQ(ManSynopsis(page), SynopsisLogicalLines(p.program));
    EXPECT_EQ(TaggedParagraphs(Section(page, "OPTIONS")), ExpectedLabels(p.program));
    EXPECT_EQ(TaggedParagraphs(Section(page, "EXIT STATUS")), ExpectedCodes(p.program));
  }
}

// Both pages take the language from equations.man: its relation section lists the help's
// rows, in the help's order.
TEST(CommandLineDocumentsTest, ManualPagesListTheRelationLanguageAsTheHelpDoes) {
  const std::string page = ReadFile(SOURCE_DIR "/man/equations.man");
  std::vector<std::string> written;
  for (const TLanguageRow& row : RelationLanguage()) written.emplace_back(row.written);
  EXPECT_EQ(TaggedParagraphs(Section(page, "RELATIONS")), written);
  // The templates hold a placeholder where the shared text goes, so they are checked for the
  // placeholder and not for the relation rows.
  for (const auto& p : kPages)
    EXPECT_NE(
        ReadFile(std::string(SOURCE_DIR "/man/") + p.page).find("@IMPLICIT_CURVE_MAN_EQUATIONS@"),
        std::string::npos)
        << p.page;
}

// Every message the program shows is described in the manual pages' list of messages, in
// both languages: each fixed part of its text (between the places of its arguments) stands
// in the list as it shows.
TEST(CommandLineDocumentsTest, ManualPagesDescribeEveryMessageInBothLanguages) {
  const std::string page = ReadFile(SOURCE_DIR "/man/equations.man");
  std::string list;
  // Each source line ends with a newline here, so a message part is found only if the page has it
  // unbroken on one line.
  for (const std::string& line : Section(page, "MESSAGES")) list += RoffText(line) + "\n";
  // Steps through the ids as integers from 0 up to, but not including, KeptCurve. This relies on
  // consecutive values, and a message is checked only if its value is below KeptCurve's.
  for (auto id = platform::TMessageId{}; id < platform::TMessageId::KeptCurve;
       id = platform::TMessageId(int(id) + 1))
    for (const platform::TLanguage language :
         {platform::TLanguage::Czech, platform::TLanguage::English}) {
      const std::string text(platform::Text(id, language));
      // Cuts the text at each "{}". For "a {} b" the first part is "a " and the next search starts
      // at 4, giving " b"; both are then trimmed. With no "{}" left, the part runs to the end of
      // the text and `from` passes its size, which ends the loop.
      for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find("{}", from), text.size());
        std::string part = text.substr(from, to - from);
        part.erase(0, part.find_first_not_of(' '));
        // For a part of nothing but spaces the line above has already erased it all; the search
        // then finds nothing, npos + 1 wraps to 0, and erasing from 0 in an empty string is
        // allowed.
        part.erase(part.find_last_not_of(' ') + 1);
        // An empty part, as between two neighbouring places or at an end, would be found in any
        // text and prove nothing.
        if (!part.empty()) {
          EXPECT_NE(list.find(part), std::string::npos) << part << " of " << text;
        }
        from = to + 2;
      }
    }
}

TEST(CommandLineDocumentsTest, ReadmeShowsTheSynopsesAndExitStatuses) {
  const std::string readme = ReadFile(SOURCE_DIR "/README.md");
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.page);
    std::string block;
    // Four spaces make a code block in Markdown, so the synopsis is expected there line for line,
    // with its continuation lines as the help breaks them.
    for (const std::string& line : Synopsis(p.program)) block += "\n    " + line;
    const std::size_t at = readme.find(block + "\n");
    // Stops the test here, because the search for the exit statuses starts from this position and
    // means nothing without it.
    ASSERT_NE(at, std::string::npos) << "the README lacks the synopsis" << block;
    // The first paragraph after it that begins "Exit status:" lists the codes, "; " apart.
    const std::size_t from = readme.find("\nExit status: ", at);
    ASSERT_NE(from, std::string::npos);
    // Runs to the next blank line. If there is none, the length comes out larger than the text and
    // substr stops at its end.
    const std::string paragraph = readme.substr(from, readme.find("\n\n", from) - from);
    std::vector<std::string> codes;
    // Takes a number only right after "Exit status: " or "; " and before a space, so "Exit status:
    // 0 done; 2 usage" gives 0 and 2 and other digits are passed over. The spaces are literal: a
    // line break between a semicolon and its code would hide that code and make the comparison
    // fail.
    static const std::regex kCode(R"((?:Exit status: |; )(\d+) )");
    for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), kCode);
         it != std::sregex_iterator(); ++it)
      codes.push_back((*it)[1]);
    EXPECT_EQ(codes, ExpectedCodes(p.program)) << paragraph;
  }
}

}  // namespace
}  // namespace controlpanel
