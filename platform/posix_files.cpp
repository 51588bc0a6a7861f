// File services on POSIX systems: paths go to the system as the bytes they were decoded from.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

// Maps an errno from stat or open to the fault the user is told about.
Fault FaultOf(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return Fault::Denied;
    case ENOMEM:
      return Fault::OutOfMemory;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return Fault::NotFound;
    default:
      return Fault::ReadError;
  }
}

// The name of the last path component, as the user wrote it.
std::u16string_view OwnName(std::u16string_view path) {
  const auto slash = path.find_last_of(u'/');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The path as the system takes it; false for a text no file name can have (empty, a NUL, or a
// lone surrogate that stands for no byte of a name).
bool NativePath(std::u16string_view path, std::string& native) {
  return !path.empty() && PathToUtf8(path, native) && native.find('\0') == std::string::npos;
}

// stat() of a UTF-16 path; false with errno set when it fails.
bool StatPath(std::u16string_view path, struct stat& st) {
  std::string native;
  if (!NativePath(path, native)) {
    errno = ENOENT;
    return false;
  }
  return ::stat(native.c_str(), &st) == 0;
}

// The size and times of a stat result, in nanoseconds.
FileStamp StampOf(const struct stat& st) {
  constexpr std::int64_t kNano = 1'000'000'000;
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec};
}

}  // namespace

bool IsOrdinaryFile(std::u16string_view path) {
  struct stat st {};
  if (!StatPath(path, st) || !S_ISREG(st.st_mode)) return false;
  const std::u16string_view name = OwnName(path);
  return !name.empty() && name.front() != u'.';
}

std::int64_t FileLength(std::u16string_view path) {
  struct stat st {};
  if (!StatPath(path, st)) throw Failure(FaultOf(errno), errno);
  if (!S_ISREG(st.st_mode)) throw Failure(Fault::NotOrdinary);
  return static_cast<std::int64_t>(st.st_size);
}

InputFile::InputFile(std::u16string_view path) : handle_(-1) {
  std::string native;
  if (!NativePath(path, native)) throw Failure(Fault::NotFound);
  // O_NONBLOCK: should a FIFO have taken the file's place, open must not wait for a writer.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw Failure(FaultOf(errno), errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure(Fault::NotOrdinary);
  }
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  handle_ = fd;
  opened_ = StampOf(st);
}

InputFile::~InputFile() {
  ::close(static_cast<int>(handle_));
}

FileStamp InputFile::Stamp() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) throw Failure(Fault::ReadError, errno);
  return StampOf(st);
}

std::size_t InputFile::Read(std::uint8_t* dst, std::size_t n) {
  const int fd = static_cast<int>(handle_);
  n = std::min<std::size_t>(n, std::size_t{1} << 30);
  for (;;) {
    const ssize_t got = ::read(fd, dst, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    throw Failure(errno == EACCES ? Fault::Denied : Fault::ReadError, errno);
  }
}

std::size_t ReadStandardInput(std::uint8_t* dst, std::size_t n) {
  n = std::min<std::size_t>(n, std::size_t{1} << 30);
  for (;;) {
    const ssize_t got = ::read(0, dst, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    throw Failure(Fault::ReadError, errno);
  }
}

}  // namespace platform
