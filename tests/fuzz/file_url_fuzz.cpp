// A dropped file link's path, as the Qt window decodes it: whatever the input, a path it gives
// is absolute and holds no NUL, its '/' are exactly the link's own, and percent-encoding any
// such path and decoding it again gives the path back.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view encoded = fuzz::Bytes(data, size);
  if (const std::optional<std::string> bytes = platform::FileUrlPathBytes(encoded)) {
    FUZZ_CHECK(!bytes->empty() && (*bytes)[0] == '/');
    FUZZ_CHECK(bytes->find('\0') == std::string::npos);
    FUZZ_CHECK(std::count(bytes->begin(), bytes->end(), '/') ==
               std::count(encoded.begin(), encoded.end(), '/'));
    FUZZ_CHECK(bytes->size() <= encoded.size());
  }
  // The way back: the input as a path (made absolute, without NULs), every byte but '/' escaped.
  std::string path = "/";
  for (const char c : encoded) {
    if (c != '\0') path += c;
  }
  std::string escaped;
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/') {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[b >> 4];
      escaped += kHex[b & 15];
    }
  }
  const std::optional<std::string> back = platform::FileUrlPathBytes(escaped);
  FUZZ_CHECK(back && *back == path);
  return 0;
}
