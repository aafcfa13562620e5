// Where a file's replacement is written first: beside it, so that renaming it over the file
// never crosses a file system. Shared by the atomic writes of each system.
#pragma once

#include <string>

namespace platform::picture {

// The path's folder as written, with its final separator ("" for a bare name, "/" for a file
// in the root, "C:" for a drive's current folder on Windows).
std::string FolderPrefix(const std::string& path);

// The start of a temporary file's path for the target: a hidden name in the target's folder,
// to which the caller appends a unique ending ("pictures/.plot.png." for "pictures/plot.png").
std::string TemporaryPathStem(const std::string& path);

}  // namespace platform::picture
