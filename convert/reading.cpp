/*
 * Supplies a page buffer grown on demand and a loop that joins short reads of standard input.
 */
#include "convert/reading.h"

#include "platform/files.h"
#include "platform/output.h"

namespace convert {

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) platform::FreePages(data_, size_);
}

std::uint8_t* PageBuffer::Get(std::size_t n) {
  if (size_ < n) {
    // Growing discards the old contents.
    if (data_ != nullptr) platform::FreePages(data_, size_);
    // Stays 0 if allocation fails, so a later, smaller request allocates again instead of
    // returning null.
    size_ = 0;
    data_ = static_cast<std::uint8_t*>(platform::AllocatePages(n));
    if (data_ == nullptr) throw std::bad_alloc();
    size_ = n;
  }
  return data_;
}

std::size_t ReadStdinFull(std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const std::size_t got = platform::ReadStandardInput(dst + done, n - done);
    // Zero ends the loop early, leaving done below n.
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace convert
