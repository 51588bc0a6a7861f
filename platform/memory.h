// Large buffers straight from the system, so that a 100 MB file costs few page faults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Returns at least n bytes, uninitialised, or nullptr when the system has none to give.
void* AllocateLarge(std::size_t n) noexcept;
void FreeLarge(void* p, std::size_t n) noexcept;
// Gives the system back the whole pages of bytes offset to n of a buffer from AllocateLarge(n):
// they are never read again, and cost no memory until the buffer is freed with FreeLarge.
void ReleaseLarge(void* p, std::size_t n, std::size_t offset) noexcept;

// The pages the system gives memory back in, and the huge pages Linux may back a large buffer
// with.
inline constexpr std::size_t kPageBytes = 4096;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// A run of whole pages, addresses begin to end; empty when there are none.
struct PageSpan {
  std::uintptr_t begin = 0, end = 0;
  bool empty() const { return end <= begin; }
  std::size_t size() const { return empty() ? 0 : static_cast<std::size_t>(end - begin); }
};
// The whole pages of page bytes (a power of two) that lie in bytes offset to n of the buffer at
// p: from p + offset rounded up to p + n rounded down, so the pages the bytes before offset end
// in, or the last bytes begin in, are left out. An empty span when none lies there whole, an
// offset past n among them.
PageSpan WholePages(const void* p, std::size_t n, std::size_t offset, std::size_t page) noexcept;

#ifndef _WIN32
// Gives the system back the memory of the whole pages in bytes offset to n of any buffer at p the
// program writes (the C heap's, a mapping, a toolkit's): they are never read again, and read as
// zeros on Linux if they are. The buffer stays the program's, to be freed as it was made.
// Windows gives back only VirtualAlloc's pages, which ReleaseLarge does there.
void ReleasePages(void* p, std::size_t n, std::size_t offset) noexcept;
// Asks for huge pages for the part of bytes 0 to n at p that whole huge pages cover: a large
// buffer then takes far fewer faults as it is first written. Nothing where there is no such advice.
void AdviseHugePages(void* p, std::size_t n) noexcept;
// Fresh pages straight from the system, uninitialised, or nullptr: from 256 KiB on a run of
// whole huge pages aligned to 2 MiB, where one fault and one clear cost less than the small
// pages' faults. Given back with UnmapPages and the same n.
void* MapPages(std::size_t n) noexcept;
void UnmapPages(void* p, std::size_t n) noexcept;
#endif

// A cap on the bytes of large buffers alive at once, so that tests can run out of memory at a
// chosen point as a full address space would; SIZE_MAX (the default) lifts it.
void SetLargeBudget(std::size_t bytes) noexcept;
// Counts n bytes against the cap; false, with nothing counted, when they do not fit.
bool ChargeLarge(std::size_t n) noexcept;
// Gives back n bytes counted by ChargeLarge.
void RefundLarge(std::size_t n) noexcept;
// The bytes of large buffers alive now.
std::size_t LargeInUse() noexcept;
// How many buffers have been counted against the cap so far: each AllocateLarge is one.
std::size_t LargeCharges() noexcept;

}  // namespace platform
