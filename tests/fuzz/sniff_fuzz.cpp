// convert::Sniff on any bytes: it reads no byte outside them and none past kSniffBytes (the
// answer for the input is the answer for its first kSniffBytes, copied to a buffer of exactly
// that size), and what it answers is backed by the format's signature.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/sniff.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const convert::Content content = convert::Sniff({data, size});
  const std::vector<std::uint8_t> first(data, data + std::min(size, convert::kSniffBytes));
  FUZZ_CHECK(convert::Sniff(first) == content);

  const std::string_view bytes = fuzz::Bytes(data, size);
  const auto starts = [&](std::string_view with) { return bytes.starts_with(with); };
  using std::string_view_literals::operator""sv;
  switch (content) {
    case convert::Content::Png:
      FUZZ_CHECK(starts("\x89PNG\r\n\x1A\n"));
      break;
    case convert::Content::Gif:
      FUZZ_CHECK(starts("GIF87a") || starts("GIF89a"));
      break;
    case convert::Content::Jpeg:
      FUZZ_CHECK(starts("\xFF\xD8\xFF"));
      break;
    case convert::Content::Bmp:
      FUZZ_CHECK(size >= 18 && starts("BM"));
      break;
    case convert::Content::Tiff:
      FUZZ_CHECK(starts("II*\0"sv) || starts("MM\0*"sv) || starts("II+\0"sv) || starts("MM\0+"sv));
      break;
    case convert::Content::Webp:
      FUZZ_CHECK(starts("RIFF") && bytes.substr(8, 7) == "WEBPVP8");
      break;
    case convert::Content::Avif:
      FUZZ_CHECK(bytes.substr(4, 4) == "ftyp");
      break;
    case convert::Content::Ico:
      FUZZ_CHECK(size >= 22 && starts("\0\0\1\0"sv));
      break;
    case convert::Content::Svg: {
      const std::size_t root = bytes.substr(0, convert::kSniffBytes).find("svg");
      FUZZ_CHECK(root != std::string_view::npos && root > 0);
      break;
    }
    case convert::Content::Unknown:
      break;
  }
  if (content != convert::Content::Unknown) {
    FUZZ_CHECK(convert::ContentOf(convert::ExtensionFor(content)) == content);
  }
  return 0;
}
