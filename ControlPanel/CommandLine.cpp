/*
 * Turns a program's argument words into a TCommandLine and builds the matching help text. Parsing
 * goes through the words once, left to right: plain flags first, then words claimed by the foreign
 * reader, then options that carry a value. Option texts for the panel's inputs are stored as typed
 * and not checked here; only the thread count and the size are converted to numbers. The help text
 * takes its defaults and limits from the constants that the parser and the panel use, so they stay
 * in step.
 */
#include "CommandLine.h"

#include <charconv>
#include <string_view>

namespace controlpanel {
namespace {

// A whole number from min to max, digits only.
bool ReadWholeNumber(std::string_view text, unsigned long min, unsigned long max,
                     unsigned long& value) {
  // from_chars stops at the first character that is not a digit, so "12x" yields 12 with end short
  // of the text's end and is refused. A number too big for unsigned long comes back as an error,
  // not as a wrapped value.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

// Keeps the message short whatever was passed.
std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  return std::string(text.substr(0, kLongest)) + (text.size() > kLongest ? "..." : "");
}

}  // namespace

// Fields are written as their words are read, so after an error line may be partly filled. A
// repeated option simply overwrites: "--x1 0 --x1 1" leaves "1".
std::optional<std::string> ParseCommandLine(TProgram program, int argc, const char* const* argv,
                                            TCommandLine& line, const TForeignOptions& foreign) {
  const bool renderer = program == TProgram::Renderer;
  bool have_output = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Returning here skips the check for --output at the end, so the renderer can be asked for
    // help alone. A bad word before it is still reported first.
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      return std::nullopt;
    }
    if (arg == "--version") {
      line.version = true;
      return std::nullopt;
    }
    if (arg == "--no-axes") {
      line.inputs.axes = false;
      continue;
    }
    if (arg == "--faithful") {
      line.inputs.faithful = true;
      continue;
    }
    // For the renderer this test fails and the word falls through to the unknown option error,
    // unless foreign claims it.
    if (arg == "--start" && !renderer) {
      line.start = true;
      continue;
    }
    // The count includes the option itself. With i = 3 and words = 2, argc must be at least 5; i
    // then moves to 4 and the loop's own step goes on to 5.
    if (const int words = foreign ? foreign(arg) : 0; words > 0) {
      if (i + words > argc) return "missing value for " + Shown(arg);
      i += words - 1;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    bool has_value = false;
    // Only the first '=' splits, so an equation may itself contain one. has_value tells "--x1=",
    // an empty text, from "--x1", which takes the next word. Flags were compared whole above, so
    // "--no-axes=1" ends up as an unknown option.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
      has_value = true;
    }
    // Holds the text of --threads or --size until it is checked; line gets only a number within
    // range.
    std::string number;
    std::string* target = name == "--equation" ? &line.inputs.equation
                          : name == "--x1"     ? &line.inputs.x1
                          : name == "--x2"     ? &line.inputs.x2
                          : name == "--y1"     ? &line.inputs.y1
                          : name == "--y2"     ? &line.inputs.y2
                                               : nullptr;
    // Looked up for the renderer only, so the window program reports these names as unknown.
    if (renderer && target == nullptr) {
      target = name == "--output"                        ? &line.output
               : name == "--threads" || name == "--size" ? &number
                                                         : nullptr;
    }
    if (target == nullptr) return "unknown option '" + Shown(name) + "'";
    // The next word is taken whatever it looks like. This lets "--x1 -2" work without '=', but
    // "--x1 --x2" also makes "--x2" the text of x1.
    if (!has_value) {
      if (i + 1 >= argc) return "missing value for " + std::string(name);
      value = argv[++i];
    }
    *target = std::move(value);
    unsigned long n = 0;
    if (name == "--output") {
      have_output = true;
    } else if (name == "--threads") {
      if (!ReadWholeNumber(number, 1, kMaxThreads, n))
        return "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads);
      line.threads = unsigned(n);
    } else if (name == "--size") {
      if (!ReadWholeNumber(number, kMinSize, kMaxSize, n))
        return "--size takes a whole number from " + std::to_string(kMinSize) + " to " +
               std::to_string(kMaxSize);
      line.size = int(n);
    }
  }
  // Both tests are needed: "--output=" sets have_output with an empty name, and a name already in
  // line.output before the call does not count as given.
  if (renderer && (!have_output || line.output.empty())) return "missing --output FILE.png";
  return std::nullopt;
}

std::string Usage(TProgram program) {
  // Copied into std::string because the text is joined with +, which does not take a string_view.
  const std::string equation(controlpanel::kDefaultEquation);
  const std::string low(controlpanel::kDefaultLow), high(controlpanel::kDefaultHigh);
  const bool renderer = program == TProgram::Renderer;
  const std::string side = std::to_string(graph2d::kPlaneSide);
  std::string text =
      renderer
          ? "Usage: implicit-curve-render [--equation TEXT] [--x1 TEXT] [--x2 TEXT] [--y1 TEXT]\n"
            "                             [--y2 TEXT] [--no-axes] [--faithful] [--size N]\n"
            "                             [--threads N] --output FILE.png\n"
            "\n"
            "Draws the curve F(x,y) = 0 over the given window into an N by N (default " +
                side + " by " + side +
                ")\n"
                "8-bit palette PNG, exactly as the program's Start button draws it.\n"
          : "Usage: implicit-curve [--equation TEXT] [--x1 TEXT] [--x2 TEXT] [--y1 TEXT]\n"
            "                      [--y2 TEXT] [--no-axes] [--faithful] [--start]\n"
            "\n"
            "Opens the control panel and the drawing plane, the panel filled in from the\n"
            "options; omitted ones keep the panel's defaults.\n";
  text +=
      "\n"
      "  --equation TEXT  the left-hand side F, as typed into the equation box\n"
      "                   (default \"" +
      equation +
      "\")\n"
      "  --x1 TEXT        left end of the x range, as typed into its box (default " +
      low +
      ")\n"
      "  --x2 TEXT        right end of the x range (default " +
      high +
      ")\n"
      "  --y1 TEXT        lower end of the y range (default " +
      low +
      ")\n"
      "  --y2 TEXT        upper end of the y range (default " +
      high +
      ")\n"
      "  --no-axes        leave out the axes (\"Show Axes\" unticked)\n"
      "  --faithful       draw faithfully: every pixel the curve provably passes\n"
      "                   through in blue, those not proven either way in light blue\n";
  if (renderer) {
    text += "  --size N         the plane's side in pixels, " + std::to_string(kMinSize) + " to " +
            std::to_string(kMaxSize) + " (default " + side +
            "); one point per\n"
            "                   pixel, so the step is the range divided by N\n"
            "  --threads N      threads that evaluate the equation, 1 to " +
            std::to_string(kMaxThreads) +
            " (default: all\n"
            "                   cores); the picture is the same for any number\n"
            "  --output FILE    the PNG file to write, or - for standard output; a file is\n"
            "                   replaced only once the new picture is complete\n";
  } else {
    text += "  --start          press Start as soon as the windows are open\n";
  }
  text +=
      "  --help           show this help and exit\n"
      "  --version        show the version and exit\n"
      "\n"
      "Values may also be given as --x1=TEXT.";
  // Begins with a space because it continues the last line of the shared text above.
  text += renderer ? " Exit status: 0 drawn, 1 the drawing stopped on\n"
                     "an error (the picture is written as it stands and the error is printed), 2 "
                     "usage\n"
                     "error, 3 the file could not be written.\n"
                   : " Exit status: 0, or 2 for a usage error (no window\n"
                     "opens).\n";
  return text;
}

}  // namespace controlpanel
