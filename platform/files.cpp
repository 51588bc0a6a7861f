// The read policy, the same on every system: exactly the file's length, then its end, and the
// file still the one that was opened.
#include "platform/files.h"

#include <chrono>

#include "platform/failure.h"
#include "platform/output.h"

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

void InputFile::ThrowNotWhole() const {
  // A file that still looks as it did when opened cannot be made whole by trying again.
  throw Failure(Stamp() == opened_ ? Fault::Unreadable : Fault::Changed);
}

void InputFile::ExpectEnd() {
  std::uint8_t extra;
  if (Read(&extra, 1) != 0) throw Failure(Fault::Changed);  // it grew while we read
  if (Stamp() != opened_) throw Failure(Fault::Changed);    // rewritten in place
}

void InputFile::ReadExactly(std::uint8_t* dst, std::size_t n) {
  if (ReadFull(dst, n) != n) ThrowNotWhole();
  ExpectEnd();
}

Path TemporaryNameBeside(const Path& target, unsigned attempt) {
  // The clock's ticks tell this process from another one started with the same attempt count.
  static const auto start =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                 std::chrono::system_clock::now().time_since_epoch().count());
  std::uint64_t value = start * 0x9E3779B97F4A7C15ull + attempt * 0xBF58476D1CE4E5B9ull;
  Path::Native name(1, '.');
  name += target.FileName().native();
  for (const char c : std::string_view(".tmp")) name += static_cast<Path::Native::value_type>(c);
  for (int i = 0; i < 8; ++i, value >>= 5) {
    name += static_cast<Path::Native::value_type>("0123456789abcdefghijklmnopqrstuv"[value & 31]);
  }
  return target.WithFileName(name);
}

}  // namespace platform
