// The read policy, the same on every system: exactly the file's length, then its end, and the
// file still the one that was opened.
#include "platform/files.h"

#include "platform/failure.h"

namespace platform {

std::size_t InputFile::ReadFull(std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const std::size_t got = Read(dst + done, n - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::size_t InputFile::ReadFullAt(std::uint8_t* dst, std::size_t n, std::uint64_t offset) const {
  std::size_t done = 0;
  while (done < n) {
    const std::size_t got = ReadAt(dst + done, n - done, offset + done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

void InputFile::ThrowNotWhole() const {
  // A file that still looks as it did when opened cannot be made whole by trying again.
  throw Failure(Stamp() == opened_ ? Fault::Unreadable : Fault::Changed);
}

void InputFile::ExpectEnd() {
  std::uint8_t extra;
  if (Read(&extra, 1) != 0) throw Failure(Fault::Changed);  // it grew while we read
  if (Stamp() != opened_) throw Failure(Fault::Changed);    // rewritten in place
}

void InputFile::ExpectEndAt(std::uint64_t offset) const {
  std::uint8_t extra;
  if (ReadAt(&extra, 1, offset) != 0) throw Failure(Fault::Changed);
  if (Stamp() != opened_) throw Failure(Fault::Changed);
}

void InputFile::ReadExactly(std::uint8_t* dst, std::size_t n) {
  if (ReadFull(dst, n) != n) ThrowNotWhole();
  ExpectEnd();
}

}  // namespace platform
