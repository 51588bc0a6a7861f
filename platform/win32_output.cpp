// Standard output on Windows: WriteFile on the standard handle, bytes as they are (no CR is
// added before an LF, whatever the C runtime's text mode would do). The replacement file:
// CreateFileW(CREATE_NEW) beside the target, then MoveFileExW onto it.
#include <algorithm>
#include <cstdio>

#include "platform/output.h"
#include "platform/win32_api.h"

namespace platform {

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
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, attempt);
    // CREATE_NEW never opens a file someone else put there; the folder's inherited security
    // gives it the rights any new file there gets.
    const HANDLE h = CreateFileW(temporary_.native().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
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
  const bool closed = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != 0;
  if (!closed) error_ = static_cast<int>(GetLastError());
  if (closed && MoveFileExW(temporary_.native().c_str(), target_.native().c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    temporary_ = {};
    return true;
  }
  if (closed) error_ = static_cast<int>(GetLastError());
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
