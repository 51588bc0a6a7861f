// Standard output on Windows: WriteFile on the standard handle, bytes as they are (no CR is
// added before an LF, whatever the C runtime's text mode would do).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/output.h"

namespace platform {

StdOut::StdOut() = default;

bool StdOut::Write(const std::uint8_t* data, std::size_t n) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (n > 0) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
    if (out == nullptr || out == INVALID_HANDLE_VALUE ||
        !WriteFile(out, data, want, &put, nullptr)) {
      error_ = static_cast<int>(out == nullptr || out == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE
                                                                              : GetLastError());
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
  char text[256] = {};
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(error_), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text,
                     sizeof text, nullptr) == 0) {
    std::snprintf(text, sizeof text, "error %d", error_);
  }
  std::string out = text;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
    out.pop_back();
  }
  return out;
}

void* AllocatePages(std::size_t n) noexcept {
  return VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* p, std::size_t /*n*/) noexcept {
  if (p != nullptr) VirtualFree(p, 0, MEM_RELEASE);
}

}  // namespace platform
