// Writes the reference table of the enclosure test to standard output:
//   enclosure_table > tests/enclosure/reference.tsv
#include <cstdio>

#include "MpfiReference.h"

int main() {
  const std::string text = enclosure::TableText(enclosure::TableArguments());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
