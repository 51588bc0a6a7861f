// Large buffers straight from the system, so that a 100 MB file costs few page faults.
#pragma once

#include <cstddef>

namespace platform {

// Returns at least n bytes, uninitialised, or nullptr when the system has none to give.
void* AllocateLarge(std::size_t n) noexcept;
void FreeLarge(void* p, std::size_t n) noexcept;

}  // namespace platform
