// POSIX systems hand the arguments over as bytes, UTF-8 in any usual locale, and the terminal
// shows UTF-8 as it is.
#include "ProgramStart.h"

namespace platform {

TProgramArguments::TProgramArguments(int argc, char** argv) : texts_(argv, argv + argc) {
  for (const std::string& text : texts_) values_.push_back(text.c_str());
}

void UseUtf8Console() {}

}  // namespace platform
