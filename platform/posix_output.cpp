// Standard output on Linux and other POSIX systems: write(2), and for a pipe a 1 MiB buffer and
// vmsplice(2), which moves page references into the pipe instead of copying the bytes. The
// replacement file: open(O_EXCL) beside the file the target's links lead to, fsync(2), then
// rename(2) onto it and fsync(2) of the folder; a target that is no regular file is opened as it
// is instead.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/memory.h"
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
  return MapPages(n);
}

void FreePages(void* p, std::size_t n) noexcept {
  UnmapPages(p, n);
}

namespace {

// The temporary file's name for the signal handler, copied before the handler may need it; the
// handler reads it only while g_armed is set, and it is not written then.
char g_doomed[PATH_MAX];
std::atomic<bool> g_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The signals whose default action ends the program (SIGKILL and SIGSTOP cannot be caught):
// those another program or the terminal sends, those of limits and timers (SIGXFSZ comes from
// a write past `ulimit -f`), a write to a pipe nobody reads (standard error's, with -o) and the
// program's own faults. The real-time signals come on top, from SIGRTMIN to SIGRTMAX.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Removes the temporary, then ends the program by the same signal, with its default action, so
// that the exit status is the signal's (and a fault still leaves its core). Only
// async-signal-safe calls.
extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  const int saved = errno;
  if (g_armed.load()) ::unlink(g_doomed);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // blocked until this handler returns, then the default action
  errno = saved;
}

// Installs the handler for one ending signal, leaving alone one the program was started with
// ignored (as a background job of a shell is, for SIGINT; a write past the size limit then
// fails with EFBIG instead, and the failed write removes the temporary) and one that already
// has a handler (a sanitizer's, which reports the fault).
void InstallSignalHandler(int signal_number) {
  struct sigaction old {};
  if (::sigaction(signal_number, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndEnd;
  // Every other signal waits while the handler runs, so that none ends the program between
  // the removal and the signal's own default action.
  sigfillset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

// Installs the handler for each ending signal once.
void InstallSignalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal_number : kEndingSignals) InstallSignalHandler(signal_number);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
      InstallSignalHandler(signal_number);
    }
#endif
  });
}

// Hands the temporary's name to the signal handler (not one too long to copy, which open(2)
// would have refused anyway).
void Arm(const Path& temporary) {
  g_armed.store(false);
  const std::string& name = temporary.native();
  if (name.size() >= sizeof g_doomed) return;
  std::memcpy(g_doomed, name.c_str(), name.size() + 1);
  InstallSignalHandlers();
  g_armed.store(true);
}

void Disarm() {
  g_armed.store(false);
}

// The folder part of a path, for the system calls that want one: "." when there is none.
std::string FolderOf(const Path& path) {
  const std::string folder = path.WithFileName({}).native();
  return folder.empty() ? std::string(".") : folder;
}

// True when the folder holding the link `name` is the system's own list of open files
// (/proc/PID/fd, which /dev/fd and /dev/stdout lead to): such a link names an open file rather
// than a path, and the file is written through it as it is.
bool IsOpenFileLink([[maybe_unused]] const Path& name) {
#ifdef __linux__
  constexpr long kProcMagic = 0x9fa0;
  struct statfs fs {};
  return ::statfs(FolderOf(name).c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kProcMagic;
#else
  return false;
#endif
}

struct Resolved {
  Path name;               // where the links lead: the name to replace
  bool open_file = false;  // a link to an open file: written as it is
};

// Follows target's symbolic links, each one read by hand, to the name that is not a link.
Resolved FollowLinks(const Path& target) {
  Resolved resolved{target};
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(resolved.name.native().c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return resolved;
    if (IsOpenFileLink(resolved.name)) {
      resolved.open_file = true;
      return resolved;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(resolved.name.native().c_str(), link, sizeof link);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return resolved;
    const std::string text(link, static_cast<std::size_t>(n));
    resolved.name = text.front() == '/' ? Path::FromNative(text) : resolved.name.WithFileName(text);
  }
  // A loop of links: opening the target as it is says so.
  resolved.open_file = true;
  return resolved;
}

}  // namespace

ReplacementFile::ReplacementFile(Path target) : target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
  Discard();
}

bool ReplacementFile::Create() {
  const Resolved resolved = FollowLinks(target_);
  replaced_ = resolved.name;
  struct stat st {};
  const bool exists = !resolved.open_file && ::lstat(replaced_.native().c_str(), &st) == 0;
  in_place_ = resolved.open_file || (exists && !S_ISREG(st.st_mode));
  if (in_place_) {
    // A device, a FIFO, a terminal or an open file: written as the shell's >> writes it. A
    // folder or a socket cannot be opened so, and is refused with the system's reason.
    const int fd = ::open(target_.native().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error_ = errno;
      return false;
    }
    handle_ = fd;
    open_ = true;
    return true;
  }
  const std::string folder = FolderOf(replaced_);
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t longest =
      most > 0 ? std::min(kLongestFileName, static_cast<std::size_t>(most)) : kLongestFileName;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryNameBeside(replaced_, attempt, longest);
    // A new target gets 0666 under the umask, as the shell's > would make it; an existing one's
    // mode is put on below, and until then only the owner may open the file. O_EXCL never opens
    // a file (or a link) someone else put there.
    const int fd = ::open(temporary_.native().c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, exists ? 0600 : 0666);
    if (fd >= 0) {
      handle_ = fd;
      open_ = true;
      Arm(temporary_);
      if (exists) {
        // The owner and group where the system lets this process give them; set-user and
        // set-group bits only on a file that kept both. A file system that keeps no modes
        // refuses fchmod, and the file keeps the mode it has.
        bool owned = st.st_uid == ::geteuid() && st.st_gid == ::getegid();
        if (!owned) owned = ::fchown(fd, st.st_uid, st.st_gid) == 0;
        if (!owned && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
          // The group of this process (or of the folder) stays.
        }
        mode_t mode = st.st_mode & 07777;
        if (!owned) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        (void)::fchmod(fd, mode);
      }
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
  const int fd = static_cast<int>(handle_);
  if (in_place_) {
    if (::close(fd) == 0) return true;
    error_ = errno;
    return false;
  }
  // The bytes reach the disk before the name does: a crash after the rename finds them there.
  bool ok = ::fsync(fd) == 0;
  if (!ok) error_ = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  if (ok && ::rename(temporary_.native().c_str(), replaced_.native().c_str()) != 0) {
    ok = false;
    error_ = errno;
  }
  if (!ok) {
    ::unlink(temporary_.native().c_str());
    Disarm();
    temporary_ = {};
    return false;
  }
  Disarm();
  temporary_ = {};
  // And the rename itself: the folder's entry. The file is in place whatever this says.
  const int folder = ::open(FolderOf(replaced_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
  return true;
}

void ReplacementFile::Discard() {
  if (open_) ::close(static_cast<int>(handle_));
  open_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.native().c_str());
  Disarm();
  temporary_ = {};
}

std::string ReplacementFile::ErrorText() const {
  return std::strerror(error_);
}

}  // namespace platform
