// Standard output on Linux and other POSIX systems: write(2), and for a pipe a 1 MiB buffer and
// vmsplice(2), which moves page references into the pipe instead of copying the bytes.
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

constexpr int kOut = 1;

// Grows the pipe to the largest buffer it takes, up to 1 MiB; true when it is a pipe at all.
bool GrowPipe() {
  struct stat st {};
  if (::fstat(kOut, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
#ifdef F_SETPIPE_SZ
  // Unprivileged processes may go up to /proc/sys/fs/pipe-max-size (1 MiB by default).
  for (int size = 1 << 20; size >= 64 << 10; size /= 2) {
    if (::fcntl(kOut, F_SETPIPE_SZ, size) >= 0) break;
  }
#endif
  return true;
}

}  // namespace

StdOut::StdOut() {
  const bool pipe = GrowPipe();
#if defined(__linux__) && defined(SPLICE_F_GIFT)
  gifts_ = pipe;
#else
  (void)pipe;
#endif
}

bool StdOut::Write(const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(kOut, data, std::min<std::size_t>(n, std::size_t{1} << 30));
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool StdOut::Gift(const std::uint8_t* data, std::size_t n) {
#if defined(__linux__) && defined(SPLICE_F_GIFT)
  while (n > 0) {
    iovec iov{const_cast<std::uint8_t*>(data), n};
    const ssize_t put = ::vmsplice(kOut, &iov, 1, SPLICE_F_GIFT);
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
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

}  // namespace platform
