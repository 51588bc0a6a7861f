// Large buffers straight from the system, so that a 100 MB file costs few page faults.
#pragma once

#include <cstddef>

namespace platform {

// Returns at least n bytes, uninitialised, or nullptr when the system has none to give.
void* AllocateLarge(std::size_t n) noexcept;
void FreeLarge(void* p, std::size_t n) noexcept;
// Gives the system back the whole pages of bytes offset to n of a buffer from AllocateLarge(n):
// they are never read again, and cost no memory until the buffer is freed with FreeLarge.
void ReleaseLarge(void* p, std::size_t n, std::size_t offset) noexcept;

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
