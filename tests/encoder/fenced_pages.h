// Pages fenced by pages that may not be touched, for the tests of what the codec reads and
// writes at the very edges of its input and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// Whole pages between two pages that may not be touched at all, so that a read or write just
// outside them faults at once, in every build and not only under AddressSanitizer.
class FencedPages {
 public:
  explicit FencedPages(std::size_t n) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    size_ = (n + page_ - 1) / page_ * page_;
    const std::size_t total = size_ + 2 * page_;
#ifdef _WIN32
    base_ = static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    const bool fenced = base_ != nullptr && VirtualProtect(base_, page_, PAGE_NOACCESS, &old) &&
                        VirtualProtect(base_ + page_ + size_, page_, PAGE_NOACCESS, &old);
#else
    void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
    const bool fenced = base_ != nullptr && mprotect(base_, page_, PROT_NONE) == 0 &&
                        mprotect(base_ + page_ + size_, page_, PROT_NONE) == 0;
#endif
    if (!fenced) throw std::runtime_error("no fenced pages");
  }
  ~FencedPages() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, size_ + 2 * page_);
#endif
  }
  FencedPages(const FencedPages&) = delete;
  FencedPages& operator=(const FencedPages&) = delete;

  std::uint8_t* begin() const {
    return base_ + page_;
  }
  std::uint8_t* end() const {
    return base_ + page_ + size_;
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t page_ = 0, size_ = 0;
};
