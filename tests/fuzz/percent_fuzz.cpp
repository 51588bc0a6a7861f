// convert's percent-encoding of any bytes: the length it announces is the length it writes,
// the text holds only the bytes it keeps raw and %XX escapes of the others, never ends in a
// space, and decoding the text gives the bytes back.
#include <cstring>
#include <vector>

#include "convert/formats.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

// The bytes safe in url("...") and in an HTML attribute in double quotes.
bool Safe(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
         (b != 0 && std::strchr(" -._~!$'()*+,;=:@/?", b) != nullptr);
}

// The value of an upper-case hex digit, or -1: the escapes are upper-case.
int UpperHexValue(std::uint8_t c) {
  return c >= 'a' && c <= 'f' ? -1 : platform::HexDigitValue(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int b = 0; b < 256; ++b) FUZZ_CHECK(convert::KeptRaw(b) == Safe(b));

  const std::size_t length = convert::PercentLength(data, size);
  FUZZ_CHECK(length <= convert::MostText(convert::Encoding::Percent, size));
  // Exactly the announced length: a write past it is ASan's to see.
  std::vector<std::uint8_t> text(length);
  FUZZ_CHECK(convert::PercentEncodeInto(data, size, text.data()) == length);

  std::vector<std::uint8_t> decoded;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      FUZZ_CHECK(Safe(text[i]));
      decoded.push_back(text[i++]);
      continue;
    }
    FUZZ_CHECK(i + 3 <= text.size());
    const int hi = UpperHexValue(text[i + 1]), lo = UpperHexValue(text[i + 2]);
    FUZZ_CHECK(hi >= 0 && lo >= 0);
    const auto b = static_cast<std::uint8_t>(hi * 16 + lo);
    FUZZ_CHECK(!Safe(b) || (b == ' ' && i + 3 == text.size()));  // but a final space
    decoded.push_back(b);
    i += 3;
  }
  FUZZ_CHECK(text.empty() || text.back() != ' ');
  FUZZ_CHECK(decoded.size() == size && (size == 0 || std::memcmp(decoded.data(), data, size) == 0));
  return 0;
}
