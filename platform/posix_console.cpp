// The command-line tool's process on POSIX systems: getenv and write(2) on descriptor 2.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console.h"

namespace platform {

void KeepStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, as the ones below it are open by now. Without
    // O_CLOEXEC: like the stream it stands for, a child started later inherits it.
    const int got = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (got >= 0 && got != fd) ::close(got);
  }
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string SystemLocale() {
  return "C";
}

void WriteError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(2, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nowhere left to tell anyone
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::optional<bool> WriteConsoleOutput(std::string_view, std::string&) {
  return std::nullopt;
}

}  // namespace platform
