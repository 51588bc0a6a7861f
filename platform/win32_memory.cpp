// Large buffers on Windows: whole pages straight from VirtualAlloc, so that a 100 MB file does
// not fragment the 2 GB address space of a 32-bit process through the C heap.
#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"
#include "platform/win32_api.h"

namespace platform {
namespace {
constexpr std::size_t kMapThreshold = std::size_t{4} << 20;
}

void* AllocateLarge(std::size_t n) noexcept {
  if (!ChargeLarge(n)) return nullptr;
  void* p = n < kMapThreshold ? std::malloc(n == 0 ? 1 : n)
                              : VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) RefundLarge(n);
  return p;
}

void FreeLarge(void* p, std::size_t n) noexcept {
  if (p == nullptr) return;
  RefundLarge(n);
  if (n < kMapThreshold) {
    std::free(p);
  } else {
    VirtualFree(p, 0, MEM_RELEASE);
  }
}

void ReleaseLarge(void* p, std::size_t n, std::size_t offset) noexcept {
  // Only VirtualAlloc's pages can be decommitted; the C heap's small blocks keep theirs.
  if (p == nullptr || n < kMapThreshold) return;
  const PageSpan pages = WholePages(p, n, offset, kPageBytes);
  // The address range stays reserved until FreeLarge releases it whole.
  if (!pages.empty()) VirtualFree(reinterpret_cast<void*>(pages.begin), pages.size(), MEM_DECOMMIT);
}

}  // namespace platform
