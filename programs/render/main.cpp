// implicit-curve-render: draws the plane for the given panel inputs into a PNG file.
#include <cstdio>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandLine.h"
#include "PngFile.h"
#include "ProgramStart.h"
#include "Render.h"

namespace {

using controlpanel::kExitDrawingError;
using controlpanel::kExitWriteError;
constexpr int kExitDrawn = controlpanel::kExitSuccess;

int WriteError(const std::string& where, const std::string& why) {
  std::fprintf(stderr, "implicit-curve-render: cannot write %s: %s\n", where.c_str(), why.c_str());
  return kExitWriteError;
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

  const headless::TRenderResult result =
      headless::RenderPlane(line.inputs, line.threads, line.size);
  std::vector<std::uint8_t> png;
  std::string write_error;
  if (!platform::picture::EncodePalettePng(*result.bitmap, png, write_error))
    return WriteError("the picture", write_error);
  if (line.output == "-") {
    if (!platform::picture::WriteToStandardOutput(png, write_error))
      return WriteError("to standard output", write_error);
  } else if (!platform::picture::WriteFileAtomically(line.output, png, write_error)) {
    return WriteError("'" + line.output + "'", write_error);
  }
  if (!result.error.empty()) {
    std::fprintf(stderr, "Error: %s\n", result.error.c_str());
    return kExitDrawingError;
  }
  return kExitDrawn;
}
