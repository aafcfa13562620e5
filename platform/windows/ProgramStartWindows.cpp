// Windows passes the command line as UTF-16 and shows console text in the console's code page.
#include <windows.h>

#include <cstdlib>

#include "ProgramStart.h"
#include "WideText.h"
#include "WindowsArguments.h"

namespace platform {
namespace {

UINT original_code_page = 0;

void RestoreCodePage() {
  SetConsoleOutputCP(original_code_page);
}

}  // namespace

TProgramArguments::TProgramArguments(int, char**)
    : texts_(SplitWindowsCommandLine(windows::Utf8FromWide(GetCommandLineW()))) {
  for (const std::string& text : texts_) values_.push_back(text.c_str());
}

void UseUtf8Console() {
  // Without a console (a window program, output redirected by the parent) there is nothing to
  // change; the code page is put back at exit, since the console outlives the program.
  original_code_page = GetConsoleOutputCP();
  if (original_code_page == 0 || original_code_page == CP_UTF8) return;
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
}

}  // namespace platform
