// content::Sniff on any bytes: it reads no byte outside them and none past kSniffBytes (the
// answer for the input is the answer for its first kSniffBytes, copied to a buffer of exactly
// that size), and what it answers is backed by the format's signature.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "content/sniff.h"
#include "fuzz_support.h"

// Runs the sniffer twice, on the whole input and on a copy of its head, and requires one answer.
// The switch then tests that answer against the raw bytes, so it catches a format claimed wrongly,
// while Unknown passes unchecked. Last, a named format must survive the trip through its
// extension.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const content::Content content = content::Sniff({data, size});
  const std::vector<std::uint8_t> first(data, data + std::min(size, content::kSniffBytes));
  FUZZ_CHECK(content::Sniff(first) == content);

  const std::string_view bytes = fuzz::Bytes(data, size);
  const auto starts = [&](std::string_view with) { return bytes.starts_with(with); };
  using std::string_view_literals::operator""sv;
  switch (content) {
    case content::Content::Png:
      FUZZ_CHECK(starts("\x89PNG\r\n\x1A\n"));
      break;
    case content::Content::Gif:
      FUZZ_CHECK(starts("GIF87a") || starts("GIF89a"));
      break;
    case content::Content::Jpeg:
      FUZZ_CHECK(starts("\xFF\xD8\xFF"));
      break;
    case content::Content::Bmp:
      FUZZ_CHECK(size >= 18 && starts("BM"));
      break;
    case content::Content::Tiff:
      // The sv suffix keeps the NULs: as a plain literal "II*\0" would end at its first NUL and
      // match on three bytes.
      FUZZ_CHECK(starts("II*\0"sv) || starts("MM\0*"sv) || starts("II+\0"sv) || starts("MM\0+"sv));
      break;
    case content::Content::Webp:
      // substr clamps its count but throws when its start lies past the end, so an answer of Webp
      // for "RIFF" alone also fails here.
      FUZZ_CHECK(starts("RIFF") && bytes.substr(8, 7) == "WEBPVP8");
      break;
    case content::Content::Avif:
      FUZZ_CHECK(bytes.substr(4, 4) == "ftyp");
      break;
    case content::Content::Ico:
      FUZZ_CHECK(size >= 22 && starts("\0\0\1\0"sv));
      break;
    case content::Content::Svg: {
      // "<svg" gives 1; 0 would mean that no byte comes before the name to open a tag.
      const std::size_t root = bytes.substr(0, content::kSniffBytes).find("svg");
      FUZZ_CHECK(root != std::string_view::npos && root > 0);
      break;
    }
    case content::Content::Woff2:
      FUZZ_CHECK(starts("wOF2"));
      break;
    case content::Content::Woff:
      FUZZ_CHECK(starts("wOFF"));
      break;
    case content::Content::Ttf:
      FUZZ_CHECK(size >= 16 && (starts("\0\1\0\0"sv) || starts("true")));
      break;
    case content::Content::Otf:
      FUZZ_CHECK(size >= 16 && starts("OTTO"));
      break;
    case content::Content::Eot:
      // The size test comes first, so bytes 34 and 35 exist when substr takes them.
      FUZZ_CHECK(size >= 36 && bytes.substr(34, 2) == "LP");
      break;
    case content::Content::Unknown:
      break;
  }
  if (content != content::Content::Unknown) {
    FUZZ_CHECK(content::ContentOf(content::ExtensionFor(content)) == content);
  }
  return 0;
}
