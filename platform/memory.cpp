// What both systems' allocators share: the page arithmetic, and the cap on live large buffers.
#include "platform/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace platform {
namespace {
std::atomic<std::size_t> g_budget{SIZE_MAX};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_charges{0};
}  // namespace

PageSpan WholePages(const void* p, std::size_t n, std::size_t offset, std::size_t page) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t mask = page - 1;
  const std::uintptr_t begin = (at + std::min(offset, n) + mask) & ~mask;
  const std::uintptr_t end = (at + n) & ~mask;
  if (end <= begin) return {};
  return {begin, end};
}

void SetLargeBudget(std::size_t bytes) noexcept {
  g_budget = bytes;
}

bool ChargeLarge(std::size_t n) noexcept {
  // A failed exchange reloads live, so the cap is tested again against the new count.
  std::size_t live = g_live.load();
  do {
    // Subtracts because live + n could overflow: with a budget of 100 and 60 live, 40 fits and 41
    // does not.
    if (n > g_budget.load() || live > g_budget.load() - n) return false;
  } while (!g_live.compare_exchange_weak(live, live + n));
  ++g_charges;
  return true;
}

void RefundLarge(std::size_t n) noexcept {
  // n must not exceed what was charged, or the unsigned count wraps; g_charges stays as it is.
  g_live -= n;
}

std::size_t LargeInUse() noexcept {
  return g_live.load();
}

std::size_t LargeCharges() noexcept {
  return g_charges.load();
}

}  // namespace platform
