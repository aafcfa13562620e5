// implicit-curve-render: draws the plane for the given panel inputs into a PNG file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "PngFile.h"
#include "Render.h"

namespace {

// Usage() spells these numbers out in its last paragraph, so change both together.
constexpr int kExitDrawn = 0;
constexpr int kExitDrawingError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteError = 3;
constexpr unsigned long kMaxThreads = 256;

// The defaults shown come from the same constants that initialise TPanelInputs, so the help
// follows when they change.
std::string Usage() {
  const std::string equation(controlpanel::kDefaultEquation);
  const std::string low(controlpanel::kDefaultLow), high(controlpanel::kDefaultHigh);
  return "Usage: implicit-curve-render [--equation TEXT] [--x1 TEXT] [--x2 TEXT] [--y1 TEXT]\n"
         "                             [--y2 TEXT] [--no-axes] [--threads N] --output FILE.png\n"
         "\n"
         "Draws the curve F(x,y) = 0 over the given window into a 500x500 8-bit palette PNG,\n"
         "exactly as the program's Start button draws it.\n"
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
         "  --threads N      threads that evaluate the equation, 1 to " +
         std::to_string(kMaxThreads) +
         " (default: all\n"
         "                   cores); the picture is the same for any number\n"
         "  --output FILE    the PNG file to write\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "Values may also be given as --x1=TEXT. Exit status: 0 drawn, 1 the drawing stopped on\n"
         "an error (the picture is written as it stands and the error is printed), 2 usage\n"
         "error, 3 the file could not be written.\n";
}

// Returns the exit status so that main can leave with it directly; the help goes to stderr here,
// but to stdout for --help.
int UsageError(const std::string& why) {
  std::fprintf(stderr, "implicit-curve-render: %s\n\n%s", why.c_str(), Usage().c_str());
  return kExitUsage;
}

}  // namespace

// Options are handled from left to right, so a repeated one overrides the earlier value, and
// --help or --version ends the run at once unless an error came before it.
int main(int argc, char** argv) {
  render::TPanelInputs inputs;
  std::optional<unsigned> scan_threads;
  std::string output;
  bool have_output = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return kExitDrawn;
    }
    if (arg == "--version") {
      std::puts("implicit-curve-render " IMPLICIT_CURVE_VERSION);
      return kExitDrawn;
    }
    if (arg == "--no-axes") {
      inputs.axes = false;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    bool has_value = false;
    // Only the first '=' splits, so "--equation=x=y" keeps "x=y" as its value. has_value tells
    // "--x1=", an empty text, from "--x1", which takes the next argument.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
      has_value = true;
    }
    // The other options write straight into their destination; the thread count lands here first
    // because it has to be checked and converted below.
    std::string threads;
    std::string* target = name == "--equation"  ? &inputs.equation
                          : name == "--x1"      ? &inputs.x1
                          : name == "--x2"      ? &inputs.x2
                          : name == "--y1"      ? &inputs.y1
                          : name == "--y2"      ? &inputs.y2
                          : name == "--output"  ? &output
                          : name == "--threads" ? &threads
                                                : nullptr;
    // "--no-axes=1" also ends here, since the flags above match only as whole arguments.
    if (target == nullptr) {
      // Keep the message short whatever was passed.
      const std::string shown(name.substr(0, 60));
      return UsageError("unknown option '" + shown + (name.size() > 60 ? "...'" : "'"));
    }
    if (!has_value) {
      if (i + 1 >= argc) return UsageError("missing value for " + std::string(name));
      // The next argument is taken whatever it looks like, so "--x1 -5" works, and "--x1 --y1"
      // sets x1 to the text "--y1".
      value = argv[++i];
    }
    *target = std::move(value);
    if (target == &output) have_output = true;
    if (target == &threads) {
      char* end = nullptr;
      // strtoul alone would skip leading spaces and accept a sign, so the first character must be
      // a digit, and *end rejects a tail as in "4x". A number too big for unsigned long comes back
      // as its maximum and fails the upper limit. 1 and 256 pass, 0 and 257 do not.
      const unsigned long n = std::strtoul(threads.c_str(), &end, 10);
      if (threads.empty() || *end != '\0' ||
          !std::isdigit(static_cast<unsigned char>(threads[0])) || n < 1 || n > kMaxThreads)
        return UsageError("--threads takes a whole number from 1 to " +
                          std::to_string(kMaxThreads));
      scan_threads = static_cast<unsigned>(n);
    }
  }
  // Checked before rendering, so no drawing is made without a file to put it in; "--output="
  // counts as missing too.
  if (!have_output || output.empty()) return UsageError("missing --output FILE.png");

  const render::TRenderResult result = render::RenderPlane(inputs, scan_threads);
  std::string write_error;
  // The file is written before the drawing error is looked at, so a drawing that stopped early
  // still leaves its picture. If writing fails as well, status 3 wins and the drawing error is not
  // printed.
  if (!render::WritePalettePng(*result.bitmap, output, write_error)) {
    std::fprintf(stderr, "implicit-curve-render: cannot write '%s': %s\n", output.c_str(),
                 write_error.c_str());
    return kExitWriteError;
  }
  if (!result.error.empty()) {
    std::fprintf(stderr, "Error: %s\n", result.error.c_str());
    return kExitDrawingError;
  }
  return kExitDrawn;
}
