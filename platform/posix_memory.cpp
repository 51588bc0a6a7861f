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

// From this size on, a mapping is a run of whole huge pages: one fault and one 2 MiB clear cost
// less than the 4 KiB faults of a fresh mapping from about 200 KiB on, and a mapping that is not
// aligned to 2 MiB gets no huge page at all.
constexpr std::size_t kHugeFrom = std::size_t{256} << 10;
constexpr std::size_t kHuge = kHugePageBytes;

// The bytes a mapping of n bytes takes.
std::size_t MappedBytes(std::size_t n) {
  return n >= kHugeFrom ? (n + kHuge - 1) / kHuge * kHuge : n;
}

}  // namespace

void* MapPages(std::size_t n) noexcept {
  if (n < kHugeFrom) {
    void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  // One huge page more than the size, so that an aligned run lies inside; the rest is unmapped.
  const std::size_t size = MappedBytes(n);
  void* p =
      ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t begin = (at + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1);
  if (begin > at) ::munmap(p, begin - at);
  if (const std::uintptr_t tail = at + kHuge - begin; tail > 0) {
    ::munmap(reinterpret_cast<void*>(begin + size), tail);
  }
  AdviseHugePages(reinterpret_cast<void*>(begin), size);
  return reinterpret_cast<void*>(begin);
}

void UnmapPages(void* p, std::size_t n) noexcept {
  if (p != nullptr) ::munmap(p, MappedBytes(n));
}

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
  void* p = MapPages(n);  // 2 MB pages: a 100 MB buffer takes 50 faults, not 25,600
  if (p == nullptr) RefundLarge(n);
  return p;
}

void FreeLarge(void* p, std::size_t n) noexcept {
  if (p == nullptr) return;
  RefundLarge(n);
  if (n < kMapThreshold) {
    std::free(p);
  } else {
    UnmapPages(p, n);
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
