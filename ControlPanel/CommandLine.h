// The command lines of the renderer and of the window program: one reading of the options they
// share (the panel's inputs), and each program's own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Graph2d_256_2005.h"
#include "PanelInputs.h"

namespace controlpanel {

enum class TProgram {
  Renderer,  // implicit-curve-render: --threads, --size, --output
  Window,    // implicit-curve: --start
};

struct TCommandLine {
  TPanelInputs inputs;
  bool help = false;
  bool version = false;
  // The renderer's.
  std::optional<unsigned> threads;  // unset: all cores
  int size = graph2d::kPlaneSide;
  std::string output;  // "-" is standard output
  // The window program's: press Start as soon as the windows are up.
  bool start = false;
};

inline constexpr int kMinSize = 16;
inline constexpr int kMaxSize = 4096;
inline constexpr unsigned kMaxThreads = 256;

// How many words an argument that belongs to another reader takes (itself and its value), or 0
// when it is not one of theirs.
using TForeignOptions = std::function<int(std::string_view)>;

// Reads argv[1] to argv[argc - 1]. Returns nothing when the line is usable (with --help or
// --version the rest is not read), else the reason it is not, one line for a usage error.
// Values come as "--x1 TEXT" or "--x1=TEXT". Arguments that foreign claims are passed over.
std::optional<std::string> ParseCommandLine(TProgram program, int argc, const char* const* argv,
                                            TCommandLine& line,
                                            const TForeignOptions& foreign = {});

// The program's usage text, with the panel's defaults.
std::string Usage(TProgram program);

}  // namespace controlpanel
