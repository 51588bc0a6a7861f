// File services: the presence test, the length query and the whole-file read.
// Paths are UTF-16 text; each backend turns them into what its system takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// True when the exact path (never a pattern) names an ordinary file: a regular file once links
// are followed, and not hidden (or, on Windows, a system file).
bool IsOrdinaryFile(std::u16string_view path);

// The file's length in bytes, asked of the file system without opening the file.
// Throws Failure (NotFound, Denied, NotOrdinary).
std::int64_t FileLength(std::u16string_view path);

// An open file, read from its first byte on; closed when it goes out of scope.
class InputFile {
 public:
  // Opens for reading without ever blocking (a FIFO swapped in is refused, not waited on).
  // Throws Failure (NotFound, Denied, NotOrdinary).
  explicit InputFile(std::u16string_view path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The length of the open file.
  std::int64_t Length() const;

  // Fills dst[0..n) from the file's start and checks that the file ends right there.
  // Throws Failure(Changed) when it is shorter or longer, Failure(ReadError) when a read fails.
  void ReadExactly(std::uint8_t* dst, std::size_t n);

 private:
  std::intptr_t handle_;
};

}  // namespace platform
