// Writing a whole file so that readers only ever see the old file or the complete new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::picture {

// Writes the bytes into a temporary file in the target's folder, flushes it to disk and renames
// it over the target. Paths are UTF-8 on every system. On failure returns false with a reason in
// error, removes the temporary file and leaves the target as it was. An existing target keeps its
// permissions; a symbolic link is followed, so the file it names is replaced. A target that exists
// and is not a regular file (a device such as /dev/null, a pipe) is written in place: there is no
// file to replace, and renaming over a device would destroy it. On Windows an existing target
// keeps its permissions and attributes too, and the devices are NUL, CON and the like.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

// Writes the bytes to standard output, as they are (no text-mode line-end translation),
// retrying short writes.
bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string& error);

// Makes the signals that interrupt a command-line program (on POSIX SIGINT, SIGTERM, SIGHUP and
// SIGXFSZ; on Windows Ctrl+C, Ctrl+Break and closing the console) remove a temporary file that a
// write in progress leaves, before the process ends as it would have. For command-line
// programs; a process killed outright (SIGKILL, TerminateProcess) may still leave the hidden
// temporary file behind, never a damaged target.
void RemoveTemporaryFileOnSignals();

}  // namespace platform::picture
