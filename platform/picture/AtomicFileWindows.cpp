// The atomic write on Windows: a new hidden file beside the target, FlushFileBuffers and
// MoveFileExW; Ctrl+C and closing the console clean up.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "AtomicFile.h"
#include "PendingPath.h"
#include "TemporaryFile.h"
#include "WideText.h"

namespace platform::picture {
namespace {

using platform::windows::SystemErrorText;
using platform::windows::WideFromUtf8;

// How many names a write tries before it gives up on finding a free one.
constexpr int kTemporaryNameAttempts = 100;

// The longest path the system takes, in UTF-16 units, with its terminating zero.
constexpr std::size_t kLongestPath = 32768;

// The temporary file being written, for the console handler, which runs on a thread of its own.
TPendingPath<wchar_t, kLongestPath> pending_path;

BOOL WINAPI OnConsoleEvent(DWORD) {
  // The file is open with FILE_SHARE_DELETE, so it goes as soon as the process ends.
  if (const wchar_t* path = pending_path.Claim()) DeleteFileW(path);
  return FALSE;  // the default handler ends the process, as it would have
}

std::string LastError() {
  return SystemErrorText(GetLastError());
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes, std::string& error) {
  // WriteFile takes at most a DWORD at a time.
  constexpr std::size_t kLargestWrite = 1u << 30;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = DWORD(std::min(bytes.size() - done, kLargestWrite));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
      error = LastError();
      return false;
    }
    done += written;
  }
  return true;
}

// An existing target that is not a file on disk (NUL, CON, a pipe) is written in place; there
// is nothing to replace. Returns false when the target is a disk file or does not exist yet.
bool WriteToDevice(const std::wstring& path, std::span<const std::uint8_t> bytes, bool& ok,
                   std::string& error) {
  const HANDLE device = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(device) == FILE_TYPE_DISK) {
    CloseHandle(device);
    return false;
  }
  ok = WriteAll(device, bytes, error);
  CloseHandle(device);
  return true;
}

}  // namespace

bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string& error) {
  std::fflush(stdout);
  const int fd = _fileno(stdout);
  _setmode(fd, _O_BINARY);  // a PNG must not get its line feeds doubled
  return WriteAll(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), bytes, error);
}

bool WriteFileAtomically(const std::string& requested, std::span<const std::uint8_t> bytes,
                         std::string& error) {
  const std::wstring path = WideFromUtf8(requested);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = std::strerror(EISDIR);  // the same words as on POSIX systems
    return false;
  }
  if (bool ok = false; WriteToDevice(path, bytes, ok, error)) return ok;

  const std::wstring stem = WideFromUtf8(TemporaryPathStem(requested));
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporary;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    temporary = stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = LastError();
    return false;
  }
  const bool published = pending_path.Publish(temporary);
  bool ok = WriteAll(file, bytes, error);
  // On disk before it gets the target's name, so that a crash leaves the old file or the new.
  if (ok && !FlushFileBuffers(file)) {
    error = LastError();
    ok = false;
  }
  CloseHandle(file);
  // The replacement is an ordinary visible file, like the one it replaces.
  if (ok) SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  // ReplaceFileW gives the new file the old one's permissions and attributes; a new target,
  // or one ReplaceFileW cannot take over, is renamed onto.
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (ok &&
      !(exists && ReplaceFileW(path.c_str(), temporary.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) &&
      !MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
    ok = false;
  }
  if (!ok) DeleteFileW(temporary.c_str());
  if (published) pending_path.Withdraw();
  return ok;
}

void RemoveTemporaryFileOnSignals() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform::picture
