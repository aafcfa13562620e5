// The atomic write on POSIX systems: mkostemp, fsync and rename; signals clean up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "AtomicFile.h"
#include "TemporaryFile.h"

namespace platform::picture {
namespace {

// The temporary file being written, for the signal handler: a fixed buffer, because a handler
// may only read memory that is never reallocated.
char pending_path[PATH_MAX + 16] = "";
volatile std::sig_atomic_t pending = 0;

void OnSignal(int signal) {
  if (pending) unlink(pending_path);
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

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
  mode_t mode = NewFileMode();
  struct stat info {};
  if (lstat(requested.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      // The link's own folder may differ from its target's: resolve, then replace the target.
      if (char* real = realpath(requested.c_str(), nullptr)) {
        path = real;
        std::free(real);
        if (stat(path.c_str(), &info) != 0) info.st_mode = S_IFREG | mode;
      } else if (const std::string target = LinkTarget(requested); !target.empty()) {
        path = target;  // a dangling link: the file it names is created
        info.st_mode = S_IFREG | mode;
      } else {
        error = Reason(errno);
        return false;
      }
    }
    if (S_ISDIR(info.st_mode)) {
      error = Reason(EISDIR);
      return false;
    }
    if (!S_ISREG(info.st_mode)) return WriteInPlace(path, bytes, error);
    mode = info.st_mode & 07777;
  }

  std::string temporary = TemporaryPathStem(path) + "XXXXXX";
  if (temporary.size() >= sizeof pending_path) {
    error = Reason(ENAMETOOLONG);
    return false;
  }
  std::memcpy(pending_path, temporary.c_str(), temporary.size() + 1);
  const int fd = mkostemp(pending_path, O_CLOEXEC);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  temporary = pending_path;
  pending = 1;
  bool ok = WriteAll(fd, bytes, error);
  if (ok && fchmod(fd, mode) != 0) {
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
  if (!ok) unlink(temporary.c_str());
  pending = 0;
  return ok;
}

void RemoveTemporaryFileOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    // A signal the caller's parent ignores stays ignored (nohup, "trap '' XFSZ").
    if (std::signal(signal, OnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

}  // namespace platform::picture
