// File services: the presence test, the length query and the whole-file read.
// Every call takes a Path, in the system's own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/path.h"

namespace platform {

// True when the exact path (never a pattern) names an ordinary file: a regular file once links
// are followed, and not hidden (or, on Windows, a system file).
bool IsOrdinaryFile(const Path& path);

// What a path names, for a message that says why it is not read.
enum class FileKind {
  Absent,   // nothing (or nothing this process may look at)
  Regular,  // a file on a disk
  Folder,
  Pipe,  // a FIFO, or a pipe given by name (/dev/fd/N, a shell's <(...); \\.\pipe\...)
  Socket,
  Device,  // a character or block device (/dev/null; NUL, CON, COM1)
};

// What the path names once links are followed.
FileKind KindOf(const Path& path);

// The file's length in bytes, asked of the file system before the file is opened for reading
// (stat on POSIX; on Windows a handle opened for its attributes only, so that a link gives its
// target's length).
// Throws Failure (NotFound, Denied, NotOrdinary).
std::int64_t FileLength(const Path& path);

// What tells one version of a file from another: its size and the times of its last write and
// of its last change of any kind (a same-length rewrite moves them too).
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // system ticks, only ever compared
  std::int64_t changed = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// An open file, read from its first byte on; closed when it goes out of scope.
class InputFile {
 public:
  // Opens for reading without ever blocking (a FIFO swapped in is refused, not waited on).
  // Throws Failure (NotFound, Denied, NotOrdinary).
  explicit InputFile(const Path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The length of the open file.
  std::int64_t Length() const { return Stamp().size; }
  // The open file's size and times as they are now.
  FileStamp Stamp() const;
  // The stamp taken when the file was opened.
  const FileStamp& opened() const { return opened_; }

  // Reads up to n bytes from where the last read stopped; 0 only at the end of the file.
  // Throws Failure(Denied, ReadError).
  std::size_t Read(std::uint8_t* dst, std::size_t n);

  // Reads until dst[0..n) is full or the file ends; the count read.
  std::size_t ReadFull(std::uint8_t* dst, std::size_t n);

  // Reads up to n bytes from the byte at offset on, leaving where Read goes on from as it was;
  // 0 only at the end of the file. Several threads may read at once. Throws as Read.
  std::size_t ReadAt(std::uint8_t* dst, std::size_t n, std::uint64_t offset) const;
  // Reads from offset until dst[0..n) is full or the file ends; the count read.
  std::size_t ReadFullAt(std::uint8_t* dst, std::size_t n, std::uint64_t offset) const;

  // Throws the failure for a file that did not end where its length said: Changed when it was
  // rewritten, grown or cut meanwhile (its stamp moved), Unreadable when it stayed as it was
  // and still came up short (a file that reports a size its content does not have).
  [[noreturn]] void ThrowNotWhole() const;

  // Checks that the file ends here and is still the file that was opened; throws as
  // ThrowNotWhole otherwise.
  void ExpectEnd();
  // The same for a file read with ReadAt: it ends at offset and is still the one opened.
  void ExpectEndAt(std::uint64_t offset) const;

  // Fills dst[0..n) from the file's start and checks that the file ends right there and did
  // not change meanwhile. Throws as ThrowNotWhole, or Failure(Denied, ReadError).
  void ReadExactly(std::uint8_t* dst, std::size_t n);

 private:
  std::intptr_t handle_;
  FileStamp opened_;
};

// Reads up to n bytes of standard input, as bytes (no text mode); 0 only at its end.
// Throws Failure(ReadError).
std::size_t ReadStandardInput(std::uint8_t* dst, std::size_t n);

}  // namespace platform
