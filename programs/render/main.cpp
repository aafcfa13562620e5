// implicit-curve-render: draws the plane for the given panel inputs into a PNG file.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "CommandLine.h"
#include "PngFile.h"
#include "ProgramStart.h"
#include "Render.h"
#include "TerminalText.h"

namespace {

using controlpanel::kExitDrawingError;
using controlpanel::kExitWriteError;
constexpr int kExitDrawn = controlpanel::kExitSuccess;

int WriteError(const std::string& where, const std::string& why) {
  std::fprintf(stderr, "implicit-curve-render: cannot write %s: %s\n", where.c_str(), why.c_str());
  return kExitWriteError;
}

// How far the text of a relation that could not be read stands in under its message.
constexpr std::size_t kUnreadIndent = 2;

// One line per error (a family's box holds a line for each member that stopped); after them,
// the relation that could not be read, with carets under the characters its message is about.
void PrintErrors(const std::vector<std::string>& errors,
                 const std::optional<headless::TUnreadRelation>& unread) {
  for (const std::string& error : errors) {
    for (std::size_t start = 0; start <= error.size();) {
      const std::size_t end = std::min(error.find('\n', start), error.size());
      std::fprintf(stderr, "Error: %s\n", error.substr(start, end - start).c_str());
      start = end + 1;
    }
  }
  if (!unread) return;
  const controlpanel::TMarkedText marked =
      controlpanel::MarkPlace(unread->text, unread->from, unread->length, kUnreadIndent);
  std::fprintf(stderr, "%s\n%s\n", marked.text.c_str(), marked.carets.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  const platform::TProgramArguments arguments(argc, argv);
  controlpanel::TCommandLine line;
  if (const auto status = controlpanel::ReadCommandLine(
          controlpanel::TProgram::Renderer, arguments.Count(), arguments.Values(), line))
    return *status;
  platform::picture::RemoveTemporaryFileOnSignals();

  std::vector<std::uint8_t> png;
  std::string write_error;
  std::vector<std::string> errors;
  std::optional<headless::TUnreadRelation> unread;
  if (line.animate) {
    headless::TSweepResult sweep = headless::RenderSweep(
        line.inputs, *line.animate, line.delay_ms.value_or(controlpanel::kDefaultFrameDelayMs),
        line.threads, line.size);
    if (!sweep.failure.empty()) return WriteError("the animation", sweep.failure);
    png = std::move(sweep.apng);
    errors = std::move(sweep.stopped);
    unread = std::move(sweep.unread);
  } else {
    const headless::TRenderResult result =
        headless::RenderPlane(line.inputs, line.threads, line.size);
    if (!platform::picture::EncodePalettePng(*result.bitmap, png, write_error))
      return WriteError("the picture", write_error);
    errors = result.errors;
    unread = result.unread;
  }
  if (line.output == "-") {
    if (!platform::picture::WriteToStandardOutput(png, write_error))
      return WriteError("to standard output", write_error);
  } else if (!platform::picture::WriteFileAtomically(line.output, png, write_error)) {
    return WriteError("'" + line.output + "'", write_error);
  }
  if (errors.empty()) return kExitDrawn;
  PrintErrors(errors, unread);
  return kExitDrawingError;
}
