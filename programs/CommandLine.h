// The command lines of the renderer and of the window program. Every option of both is declared
// once, in one table (CommandLine.cpp): its name, its value, which programs read it, its help
// line and what it sets. The reading, the usage and help texts, and the tests that hold the
// manual pages and the README to them all come from that table, so an option is added in one
// place. The exit statuses the programs list are declared here as well.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Graph2d_256_2005.h"
#include "PanelInputs.h"
#include "TerminalText.h"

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
  // The window program's: open the Parameters window with the others.
  bool parameters = false;
  // The renderer's: the sweep of one letter written as an animated PNG, one frame per value,
  // each shown delay_ms.
  std::optional<TSweep> animate;
  std::optional<int> delay_ms;
};

inline constexpr int kMinSize = 16;
inline constexpr int kMaxSize = 4096;
inline constexpr unsigned kMinThreads = 0;
inline constexpr unsigned kMaxThreads = 256;

// No line of the help is wider than this (in columns), so it reads whole in any terminal.
inline constexpr std::size_t kHelpWidth = kTerminalWidth;

// One option: "--name VALUE" (or "--name=VALUE"), or a flag when value is empty.
struct TOption {
  std::string_view name = {};   // "--x1"
  std::string_view alias = {};  // a short form such as "-h", or empty
  std::string_view value =
      {};                 // what the help calls its value ("TEXT", "N", "FILE"); empty: a flag
  bool renderer = false;  // which programs read it
  bool window = false;
  bool required = false;  // the program cannot run without it
  std::string help = {};  // one sentence for --help, without the final full stop
  // Takes the value into the line; the reason when it cannot.
  std::function<std::optional<std::string>(std::string_view value, TCommandLine& line)> apply = {};

  bool ReadBy(TProgram program) const { return program == TProgram::Renderer ? renderer : window; }
};

// Every option of both programs, in the order their help lists them.
const std::vector<TOption>& Options();

// The option as its help line begins: "-h, --help", "--x1 TEXT".
std::string OptionLabel(const TOption& option);

// An exit status and what it tells, as the help lists it.
struct TExitStatus {
  int code;
  std::string_view meaning;
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;
// The renderer's.
inline constexpr int kExitDrawingError = 1;
inline constexpr int kExitWriteError = 3;
// The window program's.
inline constexpr int kExitNoDisplay = 1;

// The statuses the program ends with, lowest first.
const std::vector<TExitStatus>& ExitStatuses(TProgram program);

// How many words an argument that belongs to another reader takes (itself and its value), or 0
// when it is not one of theirs.
using TForeignOptions = std::function<int(std::string_view)>;

// Reads argv[1] to argv[argc - 1]. Returns nothing when the line is usable (with --help or
// --version the rest is not read), else the reason it is not, one line for a usage error.
// Values come as "--x1 TEXT" or "--x1=TEXT"; a value that is itself one of the options is
// refused, since it is far more likely a value left out. Arguments that foreign claims are
// passed over.
std::optional<std::string> ParseCommandLine(TProgram program, int argc, const char* const* argv,
                                            TCommandLine& line,
                                            const TForeignOptions& foreign = {});

// Reads the command line and answers what needs no drawing: the help or the version on
// standard output, a usage error (with the usage) on standard error. Returns the status to end
// with then; nothing when the program goes on with the line.
std::optional<int> ReadCommandLine(TProgram program, int argc, const char* const* argv,
                                   TCommandLine& line, const TForeignOptions& foreign = {});

// The program's synopsis: its lines as a usage shows them, the first beginning with the
// program's name and the others indented beneath it.
std::vector<std::string> Synopsis(TProgram program);

// One row of the relation language's table: what is written, and what it means. The help
// lists these rows; the manual pages list the same ones, each with a longer text.
struct TLanguageRow {
  std::string_view written;  // "and or && ||"
  std::string_view meaning;  // one sentence or a few, without the final full stop
};
const std::vector<TLanguageRow>& RelationLanguage();

// The program's help: usage, what it does, the options, the relation language, the messages'
// language, the exit statuses.
std::string Usage(TProgram program);

}  // namespace controlpanel
