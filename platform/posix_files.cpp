// File services on POSIX systems: a Path's bytes go to the system as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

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
    case ENXIO:  // a socket, or a device with nothing behind it
      return Fault::NotOrdinary;
    default:
      return Fault::ReadError;
  }
}

// True for a name no file can have: empty, or with a NUL (a dropped link may spell one).
bool Unnameable(const Path& path) {
  return path.empty() || path.native().find('\0') != std::string::npos;
}

// stat() of a path; false with errno set when it fails.
bool StatPath(const Path& path, struct stat& st) {
  if (Unnameable(path)) {
    errno = ENOENT;
    return false;
  }
  return ::stat(path.native().c_str(), &st) == 0;
}

// The size and times of a stat result, in nanoseconds.
FileStamp StampOf(const struct stat& st) {
  constexpr std::int64_t kNano = 1'000'000'000;
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec};
}

}  // namespace

bool IsOrdinaryFile(const Path& path) {
  struct stat st {};
  if (!StatPath(path, st) || !S_ISREG(st.st_mode)) return false;
  const std::string name = path.FileName().native();
  return !name.empty() && name.front() != '.';
}

FileKind KindOf(const Path& path) {
  struct stat st {};
  if (!StatPath(path, st)) return FileKind::Absent;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  if (S_ISFIFO(st.st_mode)) return FileKind::Pipe;
  if (S_ISSOCK(st.st_mode)) return FileKind::Socket;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
  return FileKind::Regular;
}

std::int64_t FileLength(const Path& path) {
  struct stat st {};
  if (!StatPath(path, st)) throw Failure(FaultOf(errno), errno);
  if (!S_ISREG(st.st_mode)) throw Failure(Fault::NotOrdinary);
  return static_cast<std::int64_t>(st.st_size);
}

InputFile::InputFile(const Path& path) : handle_(-1) {
  if (Unnameable(path)) throw Failure(Fault::NotFound);
  // O_NONBLOCK: should a FIFO have taken the file's place, open must not wait for a writer.
  const int fd = ::open(path.native().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

std::size_t InputFile::ReadAt(std::uint8_t* dst, std::size_t n, std::uint64_t offset) const {
  const int fd = static_cast<int>(handle_);
  n = std::min<std::size_t>(n, std::size_t{1} << 30);
  for (;;) {
    const ssize_t got = ::pread(fd, dst, n, static_cast<off_t>(offset));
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

Path Absolute(const Path& path) {
  if (path.empty() || path.native().front() == '/') return path;
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  if (folder.back() != '/') folder += '/';
  return Path::FromNative(folder + path.native());
}

}  // namespace platform
