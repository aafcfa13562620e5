#include "TemporaryFile.h"

#include <string_view>

namespace platform::picture {
namespace {

// What ends a folder in a path: Windows also takes '\' and a drive's colon.
#ifdef _WIN32
constexpr std::string_view kFolderEnds = "/\\:";
#else
constexpr std::string_view kFolderEnds = "/";
#endif

std::size_t NameStart(const std::string& path) {
  const std::size_t end = path.find_last_of(kFolderEnds);
  return end == std::string::npos ? 0 : end + 1;
}

}  // namespace

std::string FolderPrefix(const std::string& path) {
  return path.substr(0, NameStart(path));
}

std::string TemporaryPathStem(const std::string& path) {
  const std::size_t start = NameStart(path);
  return path.substr(0, start) + "." + path.substr(start) + ".";
}

}  // namespace platform::picture
