// The command-line tool's process on POSIX systems: getenv and write(2) on descriptor 2.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console.h"

namespace platform {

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
