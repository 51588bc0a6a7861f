// The replacement file's temporary name, the same on every system.
#include "platform/output.h"

#include <chrono>
#include <cstdint>

namespace platform {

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
