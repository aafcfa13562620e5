// Writing a whole file so that readers only ever see the old file or the complete new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::picture {

// Writes the bytes into a temporary file in the target's folder, flushes it to disk and renames
// it over the target. On failure returns false with a reason in error, removes the temporary
// file and leaves the target as it was. An existing target keeps its permissions; a symbolic
// link is followed, so the file it names is replaced. A target that exists and is not a
// regular file (a device such as /dev/null, a pipe) is written in place: there is no file to
// replace, and renaming over a device would destroy it.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

// Writes the bytes to an open descriptor (standard output), retrying short writes.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, std::string& error);

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove a temporary file that a write in progress
// leaves, before the signal ends the process as it would have. For command-line programs; a
// process killed outright (SIGKILL) may still leave the hidden temporary file behind, never a
// damaged target.
void RemoveTemporaryFileOnSignals();

}  // namespace platform::picture
