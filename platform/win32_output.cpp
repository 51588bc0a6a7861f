// Standard output on Windows: WriteFile on the standard handle, bytes as they are (no CR is
// added before an LF, whatever the C runtime's text mode would do). The replacement file:
// CreateFileW(CREATE_NEW) beside the target, FlushFileBuffers, then MoveFileExW onto it; a target
// that is no file on a disk (NUL, CON, a pipe) is opened and written as it is instead.
#include <algorithm>
#include <cstdio>

#include "platform/output.h"
#include "platform/win32_api.h"

namespace platform {
namespace {

// The attributes of a target that its replacement keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

std::string SystemErrorText(DWORD error) {
  char text[256] = {};
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, sizeof text, nullptr) == 0) {
    std::snprintf(text, sizeof text, "error %lu", static_cast<unsigned long>(error));
  }
  std::string out = text;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
    out.pop_back();
  }
  return out;
}

StdOut::StdOut() : handle_(-1) {}

StdOut::StdOut(std::intptr_t handle) : handle_(handle) {}

bool StdOut::Write(const std::uint8_t* data, std::size_t n) {
  const HANDLE out =
      handle_ == -1 ? GetStdHandle(STD_OUTPUT_HANDLE) : reinterpret_cast<HANDLE>(handle_);
  while (n > 0) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
    if (out == nullptr || out == INVALID_HANDLE_VALUE ||
        !WriteFile(out, data, want, &put, nullptr)) {
      error_ = static_cast<int>(out == nullptr || out == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE
                                                                              : GetLastError());
      return false;
    }
    // A write that succeeds with nothing written would be retried for ever.
    if (put == 0) {
      error_ = ERROR_WRITE_FAULT;
      return false;
    }
    data += put;
    n -= put;
  }
  return true;
}

bool StdOut::Gift(const std::uint8_t* data, std::size_t n) {
  return Write(data, n);
}

std::string StdOut::ErrorText() const {
  return SystemErrorText(static_cast<DWORD>(error_));
}

void* AllocatePages(std::size_t n) noexcept {
  return VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* p, std::size_t /*n*/) noexcept {
  if (p != nullptr) VirtualFree(p, 0, MEM_RELEASE);
}

ReplacementFile::ReplacementFile(Path target) : target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
  Discard();
}

bool ReplacementFile::Create() {
  replaced_ = target_;
  // What is there already, opened as it is without changing it: a device (NUL, CON) or a pipe
  // is written so; a file on a disk is closed again and replaced.
  const HANDLE existing =
      CreateFileW(target_.native().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      handle_ = reinterpret_cast<std::intptr_t>(existing);
      open_ = true;
      in_place_ = true;
      return true;
    }
    CloseHandle(existing);
  } else {
    const DWORD open_error = GetLastError();
    const DWORD attributes = GetFileAttributesW(target_.native().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A folder is refused at once.
      in_place_ = true;
      error_ = static_cast<int>(open_error);
      return false;
    }
  }
  // A target's attributes go to the new file, as the mode does on POSIX systems: read-only,
  // hidden, system, not indexed. Read-only comes last, once the file is in place.
  const DWORD attributes = GetFileAttributesW(target_.native().c_str());
  attributes_ = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
  const DWORD while_written = attributes_ & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, attempt);
    // CREATE_NEW never opens a file someone else put there; the folder's inherited security
    // gives it the rights any new file there gets.
    const HANDLE h =
        CreateFileW(temporary_.native().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    while_written != 0 ? while_written : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(h);
      open_ = true;
      return true;
    }
    error_ = static_cast<int>(GetLastError());
    if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) break;
  }
  temporary_ = {};
  return false;
}

bool ReplacementFile::Commit() {
  if (!open_) return false;
  open_ = false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  if (in_place_) {
    if (CloseHandle(h)) return true;
    error_ = static_cast<int>(GetLastError());
    return false;
  }
  // The bytes reach the disk before the name does; MOVEFILE_WRITE_THROUGH waits for the move.
  bool ok = FlushFileBuffers(h) != 0;
  if (!ok) error_ = static_cast<int>(GetLastError());
  if (!CloseHandle(h) && ok) {
    ok = false;
    error_ = static_cast<int>(GetLastError());
  }
  // A read-only file is not replaced by a move: it is made writable for the move, and the new
  // file is made read-only after it (the old one again when the move fails).
  const wchar_t* target = target_.native().c_str();
  const bool read_only = (attributes_ & FILE_ATTRIBUTE_READONLY) != 0;
  const DWORD old_attributes = read_only ? GetFileAttributesW(target) : INVALID_FILE_ATTRIBUTES;
  if (ok && read_only && old_attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(target, old_attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  if (ok && MoveFileExW(temporary_.native().c_str(), target,
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    temporary_ = {};
    const DWORD now = read_only ? GetFileAttributesW(target) : INVALID_FILE_ATTRIBUTES;
    if (now != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target, now | FILE_ATTRIBUTE_READONLY);
    return true;
  }
  if (ok) error_ = static_cast<int>(GetLastError());
  if (ok && read_only && old_attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(target, old_attributes);
  }
  DeleteFileW(temporary_.native().c_str());
  temporary_ = {};
  return false;
}

void ReplacementFile::Discard() {
  if (open_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  open_ = false;
  if (!temporary_.empty()) DeleteFileW(temporary_.native().c_str());
  temporary_ = {};
}

std::string ReplacementFile::ErrorText() const {
  return SystemErrorText(static_cast<DWORD>(error_));
}

}  // namespace platform
