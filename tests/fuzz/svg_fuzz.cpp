// convert's SVG minifier on any bytes: it writes within the input's length, it minifies exactly
// what its tokenizer reads as XML, the minified text reads to the same elements, attributes and
// text, and minifying that again changes nothing.
#include <algorithm>
#include <vector>

#include "content/svg.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input's length: a write past it is ASan's to see.
  std::vector<std::uint8_t> out(size);
  const auto n = content::MinifySvg(data, size, out.data());
  const auto outline = content::SvgOutline(data, size);
  FUZZ_CHECK(n.has_value() == outline.has_value());
  if (!n) return 0;
  FUZZ_CHECK(*n <= size);

  const auto again = content::SvgOutline(out.data(), *n);
  FUZZ_CHECK(again.has_value() && *again == *outline);

  std::vector<std::uint8_t> twice(*n);
  const auto m = content::MinifySvg(out.data(), *n, twice.data());
  FUZZ_CHECK(m.has_value() && *m == *n && std::equal(twice.begin(), twice.end(), out.begin()));
  return 0;
}
