// The atomic write on POSIX systems: a new file beside the target, fsync, rename and an fsync of
// the folder; signals clean up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "AtomicFile.h"
#include "PendingPath.h"
#include "TemporaryFile.h"

namespace platform::picture {
namespace {

// How many names a write tries before it gives up on finding a free one, and how many random
// characters end each (as mkstemp's six, so that a name is not guessed beforehand).
constexpr int kTemporaryNameAttempts = 100;
constexpr int kRandomCharacters = 6;
constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A new file gets what the system gives any new file (0666 less the umask, or the folder's
// default ACL): the system applies them as it creates the file, so the process-wide umask is
// never read, which would mean changing it under the other threads. A replacement is created
// for its owner alone and gets the old file's mode once complete.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kReplacementMode = 0600;
constexpr mode_t kModeBits = 07777;

// The temporary file being written, for the signal handler.
TPendingPath<char, PATH_MAX + 16> pending_path;

void OnSignal(int signal) {
  if (const char* path = pending_path.Claim()) unlink(path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string Reason(int error_number) {
  return std::strerror(error_number);
}

// Where a symbolic link points, relative to the link's own folder; empty when unreadable.
std::string LinkTarget(const std::string& link) {
  std::array<char, PATH_MAX> target{};
  const ssize_t n = readlink(link.c_str(), target.data(), target.size() - 1);
  if (n <= 0) return {};
  const std::string text(target.data(), std::size_t(n));
  return text.front() == '/' ? text : FolderPrefix(link) + text;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(errno);
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// Creates a temporary file with a new random name from stem; -1 with the reason on failure.
int CreateTemporary(const std::string& stem, mode_t mode, std::string& temporary,
                    std::string& error) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kNameCharacters.size() - 1);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = stem;
    for (int i = 0; i < kRandomCharacters; ++i) temporary += kNameCharacters[pick(random)];
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = Reason(errno);
  return -1;
}

// Makes the rename itself durable: until the folder is on disk, a crash may lose the new name
// on some file systems. The target already has the new picture, so a folder that cannot be
// synced (some file systems refuse) does not make the write a failure.
void SyncFolder(const std::string& path) {
  const std::string folder = FolderPrefix(path);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes into an existing file that is not a regular file.
bool WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes,
                  std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes, error);
  if (close(fd) != 0 && written) {
    error = Reason(errno);
    return false;
  }
  return written;
}

}  // namespace

bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string& error) {
  return WriteAll(STDOUT_FILENO, bytes, error);
}

bool WriteFileAtomically(const std::string& requested, std::span<const std::uint8_t> bytes,
                         std::string& error) {
  std::string path = requested;
  std::optional<mode_t> kept_mode;  // the mode of the file replaced; none for a new file
  struct stat info {};
  if (lstat(requested.c_str(), &info) == 0) {
    bool exists = true;
    if (S_ISLNK(info.st_mode)) {
      // The link's own folder may differ from its target's: resolve, then replace the target.
      if (char* real = realpath(requested.c_str(), nullptr)) {
        path = real;
        std::free(real);
        exists = stat(path.c_str(), &info) == 0;
      } else if (const std::string target = LinkTarget(requested); !target.empty()) {
        path = target;  // a dangling link: the file it names is created
        exists = false;
      } else {
        error = Reason(errno);
        return false;
      }
    }
    if (exists && S_ISDIR(info.st_mode)) {
      error = Reason(EISDIR);
      return false;
    }
    if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(path, bytes, error);
    if (exists) kept_mode = info.st_mode & kModeBits;
  }

  std::string temporary;
  const int fd = CreateTemporary(TemporaryPathStem(path),
                                 kept_mode ? kReplacementMode : kNewFileMode, temporary, error);
  if (fd < 0) return false;
  const bool published = pending_path.Publish(temporary);
  bool ok = WriteAll(fd, bytes, error);
  if (ok && kept_mode && fchmod(fd, *kept_mode) != 0) {
    error = Reason(errno);
    ok = false;
  }
  // On disk before it gets the target's name, so that a crash leaves the old file or the new.
  if (ok && fsync(fd) != 0) {
    error = Reason(errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    error = Reason(errno);
    ok = false;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason(errno);
    ok = false;
  }
  if (ok) SyncFolder(path);
  if (!ok) unlink(temporary.c_str());
  if (published) pending_path.Withdraw();
  return ok;
}

void RemoveTemporaryFileOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    // A signal the caller's parent ignores stays ignored (nohup, "trap '' XFSZ").
    if (std::signal(signal, OnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

}  // namespace platform::picture
