#include "WindowsArguments.h"

namespace platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The program's name: quotes only group, nothing escapes. Leaves i just past the name.
std::string ProgramName(std::string_view line, std::size_t& i) {
  std::string name;
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) name += line[i];
    if (i < line.size()) ++i;  // the closing quote
  } else {
    for (; i < line.size() && !IsBlank(line[i]); ++i) name += line[i];
  }
  return name;
}

// One argument starting at i (not a blank); leaves i at the blank or the end after it.
std::string Argument(std::string_view line, std::size_t& i) {
  const std::size_t n = line.size();
  std::string word;
  bool quoted = false;
  while (i < n && (quoted || !IsBlank(line[i]))) {
    if (line[i] == '\\') {
      std::size_t backslashes = 0;
      for (; i < n && line[i] == '\\'; ++i) ++backslashes;
      if (i < n && line[i] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word += '"';
          ++i;
        }
        // With an even count the quote is read next, as any other quote.
      } else {
        word.append(backslashes, '\\');
      }
    } else if (line[i] != '"') {
      word += line[i++];
    } else if (!quoted) {
      quoted = true;
      ++i;
    } else {
      // Inside quotes a doubled quote is a literal one, and ends the quoted part all the same.
      if (i + 1 < n && line[i + 1] == '"') {
        word += '"';
        ++i;
      }
      quoted = false;
      ++i;
    }
  }
  return word;
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::size_t i = 0;
  std::vector<std::string> words{ProgramName(line, i)};
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) return words;
    words.push_back(Argument(line, i));
  }
}

}  // namespace platform
