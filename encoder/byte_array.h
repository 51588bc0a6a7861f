// The byte array and the text that the encoder fills. Their storage is left uninitialised on
// resize (every element is written right after) and large buffers come straight from the system.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/memory.h"

template <class T>
class LargeAllocator {
 public:
  using value_type = T;
  LargeAllocator() noexcept = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = platform::AllocateLarge(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { platform::FreeLarge(p, n * sizeof(T)); }

  // Default-initialise: resize() leaves the new bytes as they are instead of zeroing them.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const LargeAllocator&, const LargeAllocator&) noexcept { return true; }
};

// A zero-based array of unsigned bytes.
using ByteArray = std::vector<std::uint8_t, LargeAllocator<std::uint8_t>>;

// UTF-16 text that may be very long (the encoded file).
using Text = std::basic_string<char16_t, std::char_traits<char16_t>, LargeAllocator<char16_t>>;
