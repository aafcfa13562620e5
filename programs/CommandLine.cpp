/*
 * Reads the command lines of the renderer and the window program from one table of options, and
 * writes their help from the same table. Each option in the table carries its own apply function,
 * which checks the value and stores it in a TCommandLine or returns an error text; no error means
 * success throughout. ParseCommandLine walks the arguments, finds the option, fetches its value
 * and applies it, and checks rules between options only after the last argument, so their order is
 * free. ReadCommandLine wraps this for a main function and turns errors, help and version into
 * output and an exit status. Usage, Synopsis and OptionLabel lay out the table's texts, so an
 * option added to MakeOptions is parsed and documented together.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "Decimal.h"
#include "Relation.h"

namespace controlpanel {
namespace {

// A whole number from min to max, digits only.
bool ReadWholeNumber(std::string_view text, unsigned long min, unsigned long max,
                     unsigned long& value) {
  // The first character must be a digit, so signs, blanks and empty text are refused before the
  // conversion.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  // An overflowing number comes back as an error, and text left over, as in "12a", shows as an end
  // short of the text's end. In that second case value has already been written, so callers may
  // use it only when the result is true.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

// Keeps the message short whatever was passed.
std::string Shown(std::string_view text) {
  // The limit counts bytes: a text of 60 passes unchanged, one of 61 becomes its first 60 and
  // "...".
  constexpr std::size_t kLongest = 60;
  return std::string(text.substr(0, kLongest)) + (text.size() > kLongest ? "..." : "");
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

using TApply = decltype(TOption::apply);

// An option that sets one of the panel's texts.
TApply PanelText(std::string TPanelInputs::*field) {
  // The pointer to member is captured by value, so one function serves the equation and the four
  // range boxes. The text is stored unread, even when empty, as a text typed into the box would
  // be; a repeated option replaces the earlier text.
  return [field](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
    line.inputs.*field = std::string(value);
    return std::nullopt;
  };
}

// An option that switches something on (or, for --no-axes, off).
TApply Flag(bool TCommandLine::*field) {
  // Works for the switches that are direct members of TCommandLine. Those inside line.inputs,
  // --no-axes and --faithful, need a function of their own in the table.
  return [field](std::string_view, TCommandLine& line) -> std::optional<std::string> {
    line.*field = true;
    return std::nullopt;
  };
}

// The letters joined as in "K, N, R", built from kParameterLetters so that the help and the error
// messages follow the letters that are accepted.
std::string LetterList() {
  std::string list;
  for (const char letter : kParameterLetters)
    list += (list.empty() ? "" : ", ") + std::string(1, letter);
  return list;
}

// A finite number written as in C ("1.5", "+2", "-2", "1e-3"). One too small for a double
// reads as the nearest one, 0 or a subnormal, as the Parameters window's value box reads it;
// one too large is refused.
std::optional<double> ReadNumber(std::string_view text) {
  // std::from_chars takes no leading plus, so one is removed here. Without the second test "+-2"
  // would then read as -2; "++2" fails by itself, since the plus left over is no number.
  std::string_view number = text;
  if (number.starts_with('+')) {
    number.remove_prefix(1);
    if (number.starts_with('-')) return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // This comes before the range test, so that a number out of range with text behind it, such as
  // "1e999x", is refused as malformed and is not handed on to DecimalToDouble.
  if (number.empty() || end != number.data() + number.size()) return std::nullopt;
  // std::from_chars reports too large and too small with the same error and leaves value
  // untouched, so the 0.0 in it says nothing; DecimalToDouble tells the two apart.
  if (error == std::errc::result_out_of_range) return platform::DecimalToDouble(number);
  // std::from_chars also reads "inf" and "nan" without an error, hence the test for a finite
  // value.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "L=REST" with L one of the parameter letters: the letter, upper case, and REST.
std::optional<std::string> ReadLetter(std::string_view option, std::string_view value, char& letter,
                                      std::string_view& rest) {
  // Without "=" the name is the whole value, which the error message then shows. With "k=1.5" the
  // name is "k", the letter becomes K and rest is "1.5".
  const std::size_t eq = value.find('=');
  const std::string_view name = value.substr(0, eq);
  if (eq == std::string_view::npos || name.size() != 1 || !IsParameterLetter(name[0]))
    return std::string(option) + " " + Shown(value) + ": '" + Shown(name) +
           "' is not a parameter letter (one of " + LetterList() + ")";
  letter = name[0] >= 'a' ? char(name[0] - 'a' + 'A') : name[0];
  // rest is a view into value, not a copy, and may be empty, as for "K="; the number reader behind
  // it refuses that. On an error neither letter nor rest is written.
  rest = value.substr(eq + 1);
  return std::nullopt;
}

// Returns an error in every case; the optional type lets the apply functions return it directly.
// For --set K=abc it gives: --set K=abc: 'abc' is not a finite number.
std::optional<std::string> NotANumber(std::string_view option, std::string_view value,
                                      std::string_view number) {
  return std::string(option) + " " + Shown(value) + ": '" + Shown(number) +
         "' is not a finite number";
}

// "L=LOW:HIGH:N" with N from min to max (what the help calls it: COUNT, FRAMES).
std::optional<std::string> ReadSweep(std::string_view option, std::string_view value, int min,
                                     int max, std::string_view what, TSweep& sweep) {
  // "t=-1:1:5" passes through as letter T, then low "-1", high "1" and count "5". The letter is
  // written into sweep at once and the rest only at the end, so after an error sweep is half
  // filled and callers must drop it.
  std::string_view rest;
  if (auto error = ReadLetter(option, value, sweep.letter, rest)) return error;
  const std::size_t first = rest.find(':');
  // When there is no first colon the search is skipped: npos + 1 wraps to 0 and would start again
  // from the beginning.
  const std::size_t second = first == std::string_view::npos ? first : rest.find(':', first + 1);
  if (second == std::string_view::npos)
    return std::string(option) + " " + Shown(value) + ": write " + std::string(1, sweep.letter) +
           "=LOW:HIGH:" + std::string(what);
  const std::string_view low = rest.substr(0, first);
  const std::string_view high = rest.substr(first + 1, second - first - 1);
  // Everything behind the second colon is the count, so a third colon, as in "T=0:1:5:7", leaves
  // "5:7" here and fails as a whole number.
  const std::string_view count = rest.substr(second + 1);
  const auto low_value = ReadNumber(low), high_value = ReadNumber(high);
  if (!low_value) return NotANumber(option, value, low);
  if (!high_value) return NotANumber(option, value, high);
  // Compared as numbers, not as text, so 1 and 1.0 count as the same. LOW above HIGH is accepted
  // and kept in that order.
  if (*low_value == *high_value)
    return std::string(option) + " " + Shown(value) + ": LOW and HIGH are the same number";
  unsigned long n = 0;
  // min and max must not be negative, since the conversion to unsigned would turn them into huge
  // bounds. The upper bound, itself an int, also makes the later narrowing of n to int exact.
  if (!ReadWholeNumber(count, unsigned(min), unsigned(max), n))
    return std::string(option) + " " + Shown(value) + ": " + std::string(what) +
           " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  sweep.low = *low_value;
  sweep.high = *high_value;
  sweep.count = int(n);
  return std::nullopt;
}

// Builds the table behind Options(). Its order is the order of the synopsis and the help. An entry
// without a value text is a switch, and ParseCommandLine refuses "=VALUE" for it; the renderer and
// window marks say which program the option belongs to. Limits and defaults in the help come from
// the same constants that the apply functions check against, so the two stay in step.
std::vector<TOption> MakeOptions() {
  const std::string low(kDefaultLow), high(kDefaultHigh), side(std::to_string(graph2d::kPlaneSide));
  std::vector<TOption> options = {
      {.name = "--equation",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "the left-hand side F, as typed into the equation box (default " +
               Quoted(kDefaultEquation) + ")",
       .apply = PanelText(&TPanelInputs::equation)},
      {.name = "--relation",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "instead of --equation, a relation to draw, such as y=sin(x), x^2+y^2<1 or "
               "x>0 and y<sqrt(x), read in the relation language below (as with Relations "
               "ticked in the plane's menu)",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         // Writes the same field as --equation and also ticks relations. With both options given
         // the later text would win while relations stayed on, so ParseCommandLine refuses the
         // pair.
         line.inputs.equation = std::string(value);
         line.inputs.relations = true;
         return std::nullopt;
       }},
      {.name = "--x1",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "left end of the x range, as typed into its box (default " + low + ")",
       .apply = PanelText(&TPanelInputs::x1)},
      {.name = "--x2",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "right end of the x range (default " + high + ")",
       .apply = PanelText(&TPanelInputs::x2)},
      {.name = "--y1",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "lower end of the y range (default " + low + ")",
       .apply = PanelText(&TPanelInputs::y1)},
      {.name = "--y2",
       .value = "TEXT",
       .renderer = true,
       .window = true,
       .help = "upper end of the y range (default " + high + ")",
       .apply = PanelText(&TPanelInputs::y2)},
      {.name = "--no-axes",
       .renderer = true,
       .window = true,
       .help = "leave out the axes (\"Show Axes\" unticked)",
       .apply = [](std::string_view, TCommandLine& line) -> std::optional<std::string> {
         // The setting lies inside line.inputs and is turned off, neither of which Flag can do.
         line.inputs.axes = false;
         return std::nullopt;
       }},
      {.name = "--faithful",
       .renderer = true,
       .window = true,
       .help = "draw faithfully: every pixel the curve provably passes through in blue, those "
               "not proven either way in light blue",
       .apply = [](std::string_view, TCommandLine& line) -> std::optional<std::string> {
         line.inputs.faithful = true;
         return std::nullopt;
       }},
      {.name = "--set",
       .value = "L=VALUE",
       .renderer = true,
       .window = true,
       .help = "give the parameter letter L (one of " + LetterList() +
               ") this value, a number such as 1.5 or -2e-3; the equation draws as with the "
               "number typed in the letter's place; repeat it for more letters (unset ones are 0)",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         char letter = 0;
         std::string_view number;
         // number becomes a view into value here, so the message below can quote just the part
         // that failed; the parameter is set only once both letter and number have been read.
         if (auto error = ReadLetter("--set", value, letter, number)) return error;
         const auto read = ReadNumber(number);
         if (!read) return NotANumber("--set", value, number);
         line.inputs.parameters.Set(letter, *read);
         return std::nullopt;
       }},
      {.name = "--family",
       .value = "L=LOW:HIGH:COUNT",
       .renderer = true,
       .window = true,
       .help = "draw the equation for COUNT (" + std::to_string(kMinFamilyMembers) + " to " +
               std::to_string(kMaxFamilyMembers) +
               ") values of the letter L from LOW to HIGH, each in its own colour, with a legend",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         // Read into a local first: a refused sweep leaves line.inputs.family as it was. A second
         // --family replaces the first.
         TSweep family;
         if (auto error = ReadSweep("--family", value, kMinFamilyMembers, kMaxFamilyMembers,
                                    "COUNT", family))
           return error;
         line.inputs.family = family;
         return std::nullopt;
       }},
      {.name = "--also",
       .value = "EQUATION",
       .renderer = true,
       .help = "draw this equation too (a relation, with --relation), under the current one "
               "and in a colour of its own, as a kept curve; repeat it for up to " +
               std::to_string(kMaxKeptCurves) + " curves",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         // Tested before the text is added, so the list stays within kMaxKeptCurves and the
         // message names the first equation that is too many. The equation itself is not read
         // here, only kept.
         if (line.inputs.also.size() >= kMaxKeptCurves)
           return "--also " + Shown(value) + ": at most " + std::to_string(kMaxKeptCurves) +
                  " kept curves";
         line.inputs.also.emplace_back(value);
         return std::nullopt;
       }},
      {.name = "--animate",
       .value = "L=LOW:HIGH:FRAMES",
       .renderer = true,
       .help = "write an animated PNG instead: one frame for each of FRAMES (" +
               std::to_string(kMinAnimationFrames) + " to " + std::to_string(kMaxAnimationFrames) +
               ") values of the letter L from LOW to HIGH",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         TSweep sweep;
         if (auto error = ReadSweep("--animate", value, kMinAnimationFrames, kMaxAnimationFrames,
                                    "FRAMES", sweep))
           return error;
         // Kept apart from line.inputs, unlike the family, so that ParseCommandLine can tell the
         // two sweeps apart and refuse them together.
         line.animate = sweep;
         return std::nullopt;
       }},
      {.name = "--delay",
       .value = "MS",
       .renderer = true,
       .help = "with --animate, how long each frame shows, in milliseconds, " +
               std::to_string(kMinFrameDelayMs) + " to " + std::to_string(kMaxFrameDelayMs) +
               " (default " + std::to_string(kDefaultFrameDelayMs) + ")",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         unsigned long n = 0;
         if (!ReadWholeNumber(value, kMinFrameDelayMs, kMaxFrameDelayMs, n))
           return "--delay takes a whole number from " + std::to_string(kMinFrameDelayMs) + " to " +
                  std::to_string(kMaxFrameDelayMs);
         // Stored even if no --animate has been seen yet, since it may still follow;
         // ParseCommandLine checks that after the last argument.
         line.delay_ms = int(n);
         return std::nullopt;
       }},
      {.name = "--start",
       .window = true,
       .help = "press Start as soon as the windows are open",
       .apply = Flag(&TCommandLine::start)},
      {.name = "--parameters",
       .window = true,
       .help = "open the Parameters window too, below the panel: a slider for each of the "
               "letters K, N, R, S, T and Z",
       .apply = Flag(&TCommandLine::parameters)},
      {.name = "--size",
       .value = "N",
       .renderer = true,
       .help = "the plane's side in pixels, " + std::to_string(kMinSize) + " to " +
               std::to_string(kMaxSize) + " (default " + side +
               "); one point per pixel, so the step is the range divided by N",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         unsigned long n = 0;
         if (!ReadWholeNumber(value, kMinSize, kMaxSize, n))
           return "--size takes a whole number from " + std::to_string(kMinSize) + " to " +
                  std::to_string(kMaxSize);
         line.size = int(n);
         return std::nullopt;
       }},
      {.name = "--threads",
       .value = "N",
       .renderer = true,
       .help = "threads that evaluate the equation, " + std::to_string(kMinThreads) + " to " +
               std::to_string(kMaxThreads) +
               " (default: all cores); the picture is the same for any number; 0 runs the scan "
               "without its speed-up, one point at a time",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         unsigned long n = 0;
         if (!ReadWholeNumber(value, kMinThreads, kMaxThreads, n))
           return "--threads takes a whole number from " + std::to_string(kMinThreads) + " to " +
                  std::to_string(kMaxThreads);
         line.threads = unsigned(n);
         return std::nullopt;
       }},
      {.name = "--output",
       .value = "FILE",
       .renderer = true,
       .required = true,
       .help = "the PNG file to write, or - for standard output; a file is replaced only once "
               "the new picture is complete",
       .apply = [](std::string_view value, TCommandLine& line) -> std::optional<std::string> {
         // An empty name would satisfy the check for required options, which looks only at whether
         // the option was given, so it is refused here. "-" is stored like any other name.
         if (value.empty()) return "--output takes a file name, or - for standard output";
         line.output = std::string(value);
         return std::nullopt;
       }},
      {.name = "--help",
       .alias = "-h",
       .renderer = true,
       .window = true,
       .help = "show this help and exit",
       .apply = Flag(&TCommandLine::help)},
      {.name = "--version",
       .renderer = true,
       .window = true,
       .help = "show the version and exit",
       .apply = Flag(&TCommandLine::version)},
  };
  return options;
}

// --help and --version are used alone: the synopsis gives them a line of their own.
bool Alone(const TOption& option) {
  // Chosen by name, so a further option used alone must be added here and to the early return in
  // ParseCommandLine.
  return option.name == "--help" || option.name == "--version";
}

// The option of the program named by the argument (before any "="), or null.
const TOption* Find(TProgram program, std::string_view name) {
  // The pointer leads into the static table of Options() and stays valid until the program ends.
  // The alias is tested for being empty because an empty argument would otherwise match the first
  // option without an alias.
  for (const TOption& option : Options())
    if (option.ReadBy(program) &&
        (name == option.name || (!option.alias.empty() && name == option.alias)))
      return &option;
  return nullptr;
}

// Whether the argument is one of the options of either program, alone or with "=VALUE".
bool IsAnOption(std::string_view argument) {
  // Looks through the options of both programs, so a forgotten value is noticed even when the next
  // word belongs to the other one. Values that merely begin with a minus, such as -2 or a lone
  // "-", are not options and pass.
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const TOption& option : Options())
    if (name == option.name || (!option.alias.empty() && argument == option.alias)) return true;
  return false;
}

// Splits at spaces only. Several in a row, or some at either end, yield no empty words, since an
// empty stretch is skipped by the test of end against start.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The words laid out in lines of at most kHelpWidth columns, one space apart: the first line
// begins with first, the others with indent spaces. A word longer than a line stands alone.
std::string Wrap(const std::vector<std::string>& words, std::string first, std::size_t indent) {
  // Measured with Columns and not by size, since characters such as ≤ take several bytes in UTF-8.
  // It must happen before first is moved from.
  std::size_t column = Columns(first);
  std::string out = std::move(first);
  bool line_empty = true;
  for (const std::string& word : words) {
    const std::size_t width = Columns(word);
    // The 1 is the space before the word: at column 70 a word of 5 needs 76. On an empty line the
    // test is skipped; otherwise a word wider than the line would break again to no use.
    if (!line_empty && column + 1 + width > kHelpWidth) {
      out += '\n';
      out += std::string(indent, ' ');
      column = indent;
      line_empty = true;
    }
    // No space goes before the first word of a line, so first and the indent have to bring their
    // own gap.
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    line_empty = false;
  }
  // The text ends in a line end even when there are no words; Synopsis relies on this when it cuts
  // the text into lines.
  return out + '\n';
}

// For running text, which may break at any space. Callers whose items contain spaces that must
// hold together pass a list of words instead.
std::string Wrap(std::string_view text, std::string first, std::size_t indent) {
  return Wrap(Words(text), std::move(first), indent);
}

std::string_view ProgramName(TProgram program) {
  return program == TProgram::Renderer ? "implicit-curve-render" : "implicit-curve";
}

// Synopsis strips as many characters as this has from its lines and Usage puts them back, so both
// go by its size and not by a fixed number.
constexpr std::string_view kUsagePrefix = "Usage: ";

}  // namespace

// Built on the first call and unchanged afterwards. The addresses of its elements must stay the
// same, because ParseCommandLine records the given options as pointers and compares them.
const std::vector<TOption>& Options() {
  static const std::vector<TOption> options = MakeOptions();
  return options;
}

// Help text only, each row a form as written and its meaning. The rows are plain literals, so a
// change to the relation language has to be repeated here by hand.
const std::vector<TLanguageRow>& RelationLanguage() {
  static const std::vector<TLanguageRow> rows = {
      {"= < > <= >= ≤ ≥",
       "compare the two sides (== is =); a chain 0<y<x is 0<y and y<x; a text, or a part of "
       "and/or, with no comparison means = 0"},
      {"and or && ||",
       "and binds tighter than or; parentheses group relations; a relation inside arithmetic, "
       "as in (x<1)+2, is an error"},
      {"12 1.5 .5 5. 1e5",
       "numbers, 1.5E-3 and 2e+3 too, but 2e is 2·e; 2,5 is 2.5 as in the classic language, "
       "except right inside the arguments of log, mod, min, max and atan2, where a comma "
       "separates them (max(1,5) is 5); a semicolon separates arguments anywhere"},
      {"x y k n r s t z",
       "the point and the parameter letters; pi or π, and e (Euler's number); names are read "
       "whole and in any case, so xy and sinx are unknown names"},
      {"+ - * / ^ **",
       "also − × · ÷; ^ groups from the right: 2^3^2 is 512 (in the classic language 64); -x^2 "
       "is -(x^2), 2^-x is 2^(-x)"},
      {"2x 2(x+1) x y",
       "multiplication, as tight as *: 1/2x is (1/2)·x; a number right after an operand, as "
       "in x2 or 2 3, is an error"},
      {"|x| ⌊x⌋ ⌈x⌉", "absolute value (bars nest: ||x|-1|), floor, ceiling"},
      {"sin(x)",
       "functions take their arguments in parentheses (sin x is an error): abs sqr sqrt cbrt "
       "exp ln log(x) (base 10) log(b,x) (base b) sin cos tan cot sec csc arcsin asin arccos "
       "acos arctan atan atan2(y,x) (in (-pi,pi]) sinh cosh tanh asinh acosh atanh (or arsinh "
       "arcosh artanh) floor ceil sign sgn (-1, 0, 1) fa (factorial) mod(a,b) (a-b·floor(a/b), "
       "with b's sign) min(a,b,...) max(a,b,...)"},
  };
  return rows;
}

// Gives "-h, --help" or "--output FILE". It serves the message about a missing option as well as
// the help, whose column width is measured from it.
std::string OptionLabel(const TOption& option) {
  std::string label = option.alias.empty() ? "" : std::string(option.alias) + ", ";
  label += option.name;
  if (!option.value.empty()) label += " " + std::string(option.value);
  return label;
}

// The code 0 has a different meaning for each program, hence two tables. Both are built on the
// first call, whichever program asks.
const std::vector<TExitStatus>& ExitStatuses(TProgram program) {
  static const std::vector<TExitStatus> renderer = {
      {kExitSuccess, "the drawing is complete and written"},
      {kExitDrawingError,
       "the drawing stopped on an error: the picture is written as it stands and the error is "
       "printed"},
      {kExitUsage, "a usage error; nothing is written"},
      {kExitWriteError, "the picture could not be written"},
  };
  static const std::vector<TExitStatus> window = {
      {kExitSuccess,
       "the program ended through Exit or by closing the plane, or printed its help or version"},
      {kExitNoDisplay, "no display was found to open the windows on"},
      {kExitUsage, "a usage error; no window opens"},
  };
  return program == TProgram::Renderer ? renderer : window;
}

// Returns an error text, or nothing when the line is good. Options are applied as they are met, so
// after an error line holds those that came before it and should not be used.
std::optional<std::string> ParseCommandLine(TProgram program, int argc, const char* const* argv,
                                            TCommandLine& line, const TForeignOptions& foreign) {
  std::vector<const TOption*> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only a long option is split, and at its first "=": --set=K=1 gives the name --set and the
    // value K=1, while -h=1 stays whole and is unknown.
    const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, eq);
    const TOption* option = Find(program, name);
    if (option == nullptr) {
      // The program's own options have been tried first, so foreign cannot take one over. It
      // answers with the number of words it claims, the option included: 2 for "-platform NAME",
      // of which the loop's own step covers one. Zero, or no function, means the argument is
      // nobody's.
      if (const int words = foreign ? foreign(arg) : 0; words > 0) {
        if (i + words > argc) return "missing value for " + Shown(arg);
        i += words - 1;
        continue;
      }
      // A lone "-" names no option, so it is reported as a stray argument although it begins with
      // a minus.
      if (!arg.starts_with('-') || arg == "-") return "unexpected argument '" + Shown(arg) + "'";
      return "unknown option '" + Shown(name) + "'";
    }
    std::string_view value;
    if (option->value.empty()) {
      if (eq != std::string_view::npos) return std::string(option->name) + " takes no value";
    } else if (eq != std::string_view::npos) {
      // Taken as it stands, even empty or spelled like an option; this is the way out that the
      // message below recommends.
      value = arg.substr(eq + 1);
    } else {
      if (i + 1 >= argc) return "missing value for " + std::string(option->name);
      value = argv[++i];
      // Without this "--x1 --x2 5" would silently make --x2 the text of --x1 and then stumble over
      // the 5. Only a value in a word of its own is tested.
      if (IsAnOption(value))
        return "missing value for " + std::string(option->name) + ": '" + Shown(value) +
               "' is an option (to give it as the value, write " + std::string(option->name) + "=" +
               Shown(value) + ")";
    }
    if (auto error = option->apply(value, line)) return error;
    // Stops before the checks below, so --help works without the required --output, and whatever
    // follows it is not looked at. An error in an earlier argument still comes first.
    if (line.help || line.version) return std::nullopt;
    given.push_back(option);
  }
  // given holds pointers into this same table, so comparing addresses is enough to find the
  // option.
  for (const TOption& option : Options())
    if (option.ReadBy(program) && option.required &&
        std::ranges::find(given, &option) == given.end())
      return "missing " + OptionLabel(option);
  // Goes by the full name in the table, so an option given by its alias counts too.
  const auto was_given = [&given](std::string_view name) {
    return std::ranges::any_of(given,
                               [name](const TOption* option) { return option->name == name; });
  };
  if (was_given("--equation") && was_given("--relation"))
    return "--equation and --relation both give the text to draw: give one of them";
  if (line.animate && line.inputs.family)
    return "--animate and --family make different pictures: give one of them";
  if (line.delay_ms && !line.animate) return "--delay is the frame time of --animate, not given";
  return std::nullopt;
}

// A value is the status to exit with at once; nothing means that line is filled and the program
// should go on. Help asked for goes to standard output, while the usage after an error goes to
// standard error and leaves the output clear for a picture.
std::optional<int> ReadCommandLine(TProgram program, int argc, const char* const* argv,
                                   TCommandLine& line, const TForeignOptions& foreign) {
  const std::string name(ProgramName(program));
  if (const auto error = ParseCommandLine(program, argc, argv, line, foreign)) {
    // The message may quote the user's arguments, so it is passed as a %s argument and not as the
    // format, where a percent sign would be interpreted.
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), error->c_str(), Usage(program).c_str());
    return kExitUsage;
  }
  if (line.help) {
    std::fputs(Usage(program).c_str(), stdout);
    return kExitSuccess;
  }
  if (line.version) {
    std::printf("%s %s\n", name.c_str(), IMPLICIT_CURVE_VERSION);
    return kExitSuccess;
  }
  return std::nullopt;
}

// Returns the lines without "Usage: ", the last of them holding the options used alone, as in
// "--help | --version".
std::vector<std::string> Synopsis(TProgram program) {
  const std::string name(ProgramName(program));
  std::vector<std::string> items;
  std::string alone;
  for (const TOption& option : Options()) {
    if (!option.ReadBy(program)) continue;
    std::string item(option.name);
    if (!option.value.empty()) {
      item += ' ';
      item += option.value;
    }
    if (Alone(option)) {
      if (!alone.empty()) alone += " | ";
      alone += item;
    } else {
      // Each item goes to Wrap as one word, so "[--x1 TEXT]" is not broken at its inner space.
      // Brackets mark what may be left out.
      items.push_back(option.required ? item : "[" + item + "]");
    }
  }
  // Laid out as the usage shows it, behind its prefix, then taken apart into lines.
  const std::string text =
      Wrap(items, std::string(kUsagePrefix) + name + " ", kUsagePrefix.size() + name.size() + 1);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // The cut is valid on all lines: the first begins with the prefix, the others with a longer
    // indent. For implicit-curve that indent is 7 + 14 + 1 = 22, which leaves 15 spaces, just
    // under the first option. end is found each time because the text closes with a line end.
    lines.push_back(text.substr(start + kUsagePrefix.size(), end - start - kUsagePrefix.size()));
    start = end + 1;
  }
  lines.push_back(name + " " + alone);
  return lines;
}

std::string Usage(TProgram program) {
  const bool renderer = program == TProgram::Renderer;
  std::string text;
  const std::vector<std::string> synopsis = Synopsis(program);
  // Puts back what Synopsis cut off: the prefix on the first line and as many spaces on the
  // others.
  for (std::size_t i = 0; i < synopsis.size(); ++i)
    text += (i == 0 ? std::string(kUsagePrefix) : std::string(kUsagePrefix.size(), ' ')) +
            synopsis[i] + "\n";
  text += "\n";
  const std::string side = std::to_string(graph2d::kPlaneSide);
  text += Wrap(renderer ? "Draws the curve F(x,y) = 0 over the given window into an N by N "
                          "(default " +
                              side + " by " + side +
                              ") 8-bit palette PNG, exactly as the Start button of "
                              "implicit-curve draws it; with --relation, the curves and "
                              "regions of a relation."
                        : "Opens the control panel and the drawing plane, the panel filled in "
                          "from the options; omitted ones keep the panel's defaults. Qt's own "
                          "options, such as -platform NAME, go to Qt. With --relation the "
                          "equation box holds a relation and Relations is ticked in the "
                          "plane's menu.",
               "", 0);
  text += "\nOptions:\n";
  std::size_t column = 0;
  for (const TOption& option : Options())
    if (option.ReadBy(program)) column = std::max(column, OptionLabel(option).size());
  // Two spaces before the label and at least two behind the longest. For the renderer that is
  // "--animate L=LOW:HIGH:FRAMES" with 27 characters, so the help begins after 31.
  const std::size_t indent = 2 + column + 2;
  for (const TOption& option : Options()) {
    if (!option.ReadBy(program)) continue;
    std::string label = "  " + OptionLabel(option);
    // Only pads: indent exceeds the longest label, so nothing is cut off. Counting bytes is enough
    // here because the labels are plain ASCII.
    label.resize(indent, ' ');
    text += Wrap(option.help, label, indent);
  }
  text += "\nValues may also be given as --x1=TEXT.\n";
  text += "\nRelations (--relation):\n";
  // Unlike the option labels these contain characters of several bytes, such as ⌊ and ≤, so width
  // and padding are counted in columns; resize would leave the meanings out of line.
  std::size_t written = 0;
  for (const TLanguageRow& row : RelationLanguage())
    written = std::max(written, Columns(row.written));
  for (const TLanguageRow& row : RelationLanguage()) {
    const std::string label = "  " + std::string(row.written);
    // The subtraction is unsigned but cannot go below zero: written is the widest entry, so at
    // least two spaces remain.
    text += Wrap(row.meaning, label + std::string(2 + written + 2 - Columns(label), ' '),
                 2 + written + 2);
  }
  text +=
      "\n" + Wrap(
                 "=, <= and >= draw their curve in blue, where the two sides cross, as the "
                 "classic scan draws F = 0; <, >, <= and >= fill their region in pale violet "
                 "(palette index 201), laid only over white, so the axes and the progress line "
                 "stay visible. A point where a side is undefined (a root or logarithm of an "
                 "inadmissible number, a division by zero, an overflow) satisfies nothing there "
                 "and stops nothing. Texts of up to " +
                     std::to_string(relation::kMaxTextCharacters) + " characters and " +
                     std::to_string(relation::kMaxNesting) +
                     " levels of nesting are read. With --faithful a relation is drawn by the "
                     "scan: the faithful drawing does not prove relations yet." +
                     (renderer ? " A relation that cannot be read is printed under its Error "
                                 "line, with carets under the place."
                               : ""),
                 "", 0);
  text += "\n" + Wrap(
                     "Messages are in Czech where the user's language is Czech or none is set (C, "
                     "POSIX), in English otherwise: LANGUAGE, LC_ALL, LC_MESSAGES and LANG decide, "
                     "as for gettext; on Windows LANGUAGE, then the interface language.",
                     "", 0);
  text += "\nExit status:\n";
  // The indent of 5 matches two spaces, a code of one digit and two spaces; a longer code would
  // push its first line out of line with the rest.
  for (const TExitStatus& status : ExitStatuses(program))
    text += Wrap(status.meaning, "  " + std::to_string(status.code) + "  ", 5);
  return text;
}

}  // namespace controlpanel
