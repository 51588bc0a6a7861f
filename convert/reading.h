// What the encoding and decoding read pipelines share: their reused read buffer, standard input
// read to a length, and the file services' failures turned into refusals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "convert/checks.h"
#include "convert/messages.h"
#include "platform/failure.h"

namespace convert {

// A read buffer of whole pages, kept between inputs and grown as one needs it: the system copies
// into a page-aligned buffer several times faster than into one a few bytes off (as the C
// heap's large blocks are).
class PageBuffer {
 public:
  PageBuffer() = default;
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  // Room for n bytes; throws std::bad_alloc when there is none.
  std::uint8_t* Get(std::size_t n);

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Reads standard input until dst[0..n) is full or the input ends; the count read.
std::size_t ReadStdinFull(std::uint8_t* dst, std::size_t n);

// Runs body, turning the file services' failures and a lack of memory into a Refusal.
template <class Body>
void Refusing(Body&& body) {
  try {
    body();
  } catch (const platform::Failure& failure) {
    throw Refusal{MessageFor(failure.fault()), {}};
  } catch (const std::bad_alloc&) {
    throw Refusal{Message::OutOfMemory, {}};
  } catch (const std::length_error&) {
    throw Refusal{Message::OutOfMemory, {}};
  }
}

}  // namespace convert
