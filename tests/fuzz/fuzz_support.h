// What the fuzz targets share: the check that stops the run on a broken promise (libFuzzer
// keeps the input that did it), and the split of an input into a program's arguments.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

// Aborts with the broken condition and where, so that libFuzzer reports the input as a crash.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The arguments after a program's name: the input's NUL-separated pieces (a NUL is the one byte
// no argument can hold), each taken as the system's bytes.
inline std::vector<platform::Path> Arguments(std::string_view bytes) {
  std::vector<platform::Path> args;
  if (bytes.empty()) return args;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = bytes.find('\0', start);
    args.push_back(platform::Path::FromNative(std::string(bytes.substr(start, nul - start))));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  return args;
}

// Feeds bytes to a reader of pieces as --inline does, in pieces of 1 to 40 bytes whose sizes
// follow from the bytes themselves (so that a run repeats): read(held, base, more) reads held,
// the bytes from offset base that the last call did not finish and those that came since, and
// returns how many of them it is done with. Checks that the reader finishes everything at the
// end and never claims more than it holds.
template <class Read>
void InPieces(std::string_view bytes, Read&& read) {
  std::uint32_t state = 2166136261u;
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string held;
  std::size_t base = 0, at = 0;
  for (;;) {
    state = state * 1664525u + 1013904223u;
    const std::size_t n = std::min<std::size_t>(1 + (state >> 16) % 40, bytes.size() - at);
    held.append(bytes.substr(at, n));
    at += n;
    const bool more = at < bytes.size();
    const std::size_t done = read(std::string_view(held), base, more);
    FUZZ_CHECK(done <= held.size());
    if (!more) {
      FUZZ_CHECK(done == held.size());
      return;
    }
    held.erase(0, done);
    base += done;
  }
}

}  // namespace fuzz
