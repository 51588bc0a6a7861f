// The replacement file's temporary name, the same on every system.
#include "platform/output.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform {
namespace {

// How many of name's first units may be kept without cutting a character in two: a UTF-8
// sequence's continuation bytes, or a UTF-16 surrogate pair, stay with the unit before them.
std::size_t CharacterBoundaryAtOrBefore(const Path::Native& name, std::size_t keep) {
  if (keep >= name.size()) return name.size();
#ifdef _WIN32
  const auto high = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto low = [](wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  if (keep > 0 && high(name[keep - 1]) && low(name[keep])) --keep;
#else
  // A name that is not UTF-8 has at most three continuation bytes in a row that belong to a
  // character; past those, cut anywhere.
  for (int back = 0;
       back < 3 && keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80; ++back) {
    --keep;
  }
#endif
  return keep;
}

}  // namespace

Path TemporaryNameBeside(const Path& target, unsigned attempt, std::size_t longest) {
  // The clock's ticks tell this process from another one started with the same attempt count.
  static const auto start =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                 std::chrono::system_clock::now().time_since_epoch().count());
  std::uint64_t value = start * 0x9E3779B97F4A7C15ull + attempt * 0xBF58476D1CE4E5B9ull;
  constexpr std::string_view kMark = ".tmp";
  constexpr std::size_t kValueUnits = 8;
  constexpr std::size_t kAdded = 1 + kMark.size() + kValueUnits;
  const Path::Native whole = target.FileName().native();
  const std::size_t room = longest > kAdded ? longest - kAdded : 0;
  Path::Native name(1, '.');
  name += whole.substr(0, CharacterBoundaryAtOrBefore(whole, std::min(room, whole.size())));
  for (const char c : kMark) name += static_cast<Path::Native::value_type>(c);
  for (std::size_t i = 0; i < kValueUnits; ++i, value >>= 5) {
    name += static_cast<Path::Native::value_type>("0123456789abcdefghijklmnopqrstuv"[value & 31]);
  }
  return target.WithFileName(name);
}

}  // namespace platform
