// Large buffers on Linux: anonymous mappings that may use transparent huge pages.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

namespace platform {
namespace {
constexpr std::size_t kMapThreshold = std::size_t{4} << 20;
constexpr std::size_t kPage = kPageBytes;
constexpr std::size_t kAlignFrom = 64 << 10;
}  // namespace

void* AllocateLarge(std::size_t n) noexcept {
  if (!ChargeLarge(n)) return nullptr;
  if (n < kMapThreshold) {
    // A file is read several times faster into a page-aligned buffer than into one a few bytes
    // off, which is where the C heap puts its large blocks.
    void* p = n >= kAlignFrom ? std::aligned_alloc(kPage, (n + kPage - 1) / kPage * kPage)
                              : std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) RefundLarge(n);
    return p;
  }
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    RefundLarge(n);
    return nullptr;
  }
  AdviseHugePages(p, n);  // 2 MB pages: a 100 MB buffer takes 50 faults, not 25,600
  return p;
}

void FreeLarge(void* p, std::size_t n) noexcept {
  if (p == nullptr) return;
  RefundLarge(n);
  if (n < kMapThreshold) {
    std::free(p);
  } else {
    ::munmap(p, n);
  }
}

void ReleaseLarge(void* p, std::size_t n, std::size_t offset) noexcept {
  ReleasePages(p, n, offset);  // the C heap's blocks as well as the mappings
}

void ReleasePages(void* p, std::size_t n, std::size_t offset) noexcept {
  // Whole pages only: the page the kept bytes end in stays. The memory stays mapped (FreeLarge
  // unmaps it, or the heap or the toolkit frees it, whole).
  const PageSpan pages = WholePages(p, n, offset, kPageBytes);
  if (!pages.empty()) ::madvise(reinterpret_cast<void*>(pages.begin), pages.size(), MADV_DONTNEED);
}

void AdviseHugePages(void* p, std::size_t n) noexcept {
#ifdef MADV_HUGEPAGE
  const PageSpan pages = WholePages(p, n, 0, kHugePageBytes);
  if (!pages.empty()) ::madvise(reinterpret_cast<void*>(pages.begin), pages.size(), MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace platform
