// What a command-line program takes from the system as it starts: its arguments as UTF-8, and
// a console that shows UTF-8 text readably.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments, argv[0] first, in UTF-8. On Windows argv holds them in the ANSI
// code page, which loses every character outside it, so the wide command line is read instead;
// elsewhere argv is taken as it is.
class TProgramArguments {
 public:
  TProgramArguments(int argc, char** argv);

  int Count() const { return int(values_.size()); }
  const char* const* Values() const { return values_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> values_;
};

// Makes text the program writes to a console (UTF-8) appear as written: on Windows the
// console's output code page becomes UTF-8 until the program ends. Output to files and pipes
// is UTF-8 bytes on every system. Nothing to do elsewhere.
void UseUtf8Console();

}  // namespace platform
