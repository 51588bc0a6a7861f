// Standard output on Linux and other POSIX systems: write(2), and for a pipe a 1 MiB buffer and
// vmsplice(2), which moves page references into the pipe instead of copying the bytes. The
// replacement file: open(O_EXCL) beside the target, then rename(2) onto it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/output.h"

namespace platform {
namespace {

// Grows the pipe to the largest buffer it takes, up to 1 MiB; true when it is a pipe at all.
bool GrowPipe(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
#ifdef F_SETPIPE_SZ
  // Unprivileged processes may go up to /proc/sys/fs/pipe-max-size (1 MiB by default).
  for (int size = 1 << 20; size >= 64 << 10; size /= 2) {
    if (::fcntl(fd, F_SETPIPE_SZ, size) >= 0) break;
  }
#endif
  return true;
}

}  // namespace

StdOut::StdOut(std::intptr_t handle) : handle_(handle) {}

StdOut::StdOut() : handle_(1) {
  const bool pipe = GrowPipe(static_cast<int>(handle_));
#if defined(__linux__) && defined(SPLICE_F_GIFT)
  gifts_ = pipe;
#else
  (void)pipe;
#endif
}

namespace {

// Calls put(data, n) until all n bytes are taken, again after a signal; false with errno kept
// in error when it fails.
template <class Put>
bool PutAll(const std::uint8_t* data, std::size_t n, int& error, Put&& put) {
  while (n > 0) {
    const ssize_t done = put(data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

bool StdOut::Write(const std::uint8_t* data, std::size_t n) {
  return PutAll(data, n, error_, [this](const std::uint8_t* p, std::size_t k) {
    return ::write(static_cast<int>(handle_), p, std::min<std::size_t>(k, std::size_t{1} << 30));
  });
}

bool StdOut::Gift(const std::uint8_t* data, std::size_t n) {
#if defined(__linux__) && defined(SPLICE_F_GIFT)
  return PutAll(data, n, error_, [this](const std::uint8_t* p, std::size_t k) {
    iovec iov{const_cast<std::uint8_t*>(p), k};
    return ::vmsplice(static_cast<int>(handle_), &iov, 1, SPLICE_F_GIFT);
  });
#else
  return Write(data, n);
#endif
}

std::string StdOut::ErrorText() const {
  return std::strerror(error_);
}

void* AllocatePages(std::size_t n) noexcept {
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(p, n, MADV_HUGEPAGE);
#endif
  return p;
}

void FreePages(void* p, std::size_t n) noexcept {
  if (p != nullptr) ::munmap(p, n);
}

ReplacementFile::ReplacementFile(Path target) : target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
  Discard();
}

bool ReplacementFile::Create() {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, attempt);
    // 0666 under the umask, as the shell's > would make it; O_EXCL never opens a file (or a
    // link) someone else put there.
    const int fd = ::open(temporary_.native().c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      handle_ = fd;
      open_ = true;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
  temporary_ = {};
  return false;
}

bool ReplacementFile::Commit() {
  if (!open_) return false;
  open_ = false;
  const bool closed = ::close(static_cast<int>(handle_)) == 0;
  if (!closed) error_ = errno;
  if (closed && ::rename(temporary_.native().c_str(), target_.native().c_str()) == 0) {
    temporary_ = {};
    return true;
  }
  if (closed) error_ = errno;
  ::unlink(temporary_.native().c_str());
  temporary_ = {};
  return false;
}

void ReplacementFile::Discard() {
  if (open_) ::close(static_cast<int>(handle_));
  open_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.native().c_str());
  temporary_ = {};
}

std::string ReplacementFile::ErrorText() const {
  return std::strerror(error_);
}

}  // namespace platform
