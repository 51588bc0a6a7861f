// What the fuzz targets share: the check that stops the run on a broken promise (libFuzzer
// keeps the input that did it), and the split of an input into a program's arguments.
#pragma once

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

}  // namespace fuzz
