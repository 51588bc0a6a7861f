// Prints the url references FindCssUrls finds in standard input, one a line: the span's begin and
// end (byte offsets) and the value's bytes in hex, for css_refs_tinycss2.py to compare.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "content/css_refs.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::cin >> std::noskipws;
  const std::string css{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  for (const content::CssUrl& url : content::FindCssUrls(css)) {
    std::printf("%zu %zu ", url.begin, url.end);
    for (const char c : url.value) std::printf("%02x", static_cast<unsigned char>(c));
    std::printf("\n");
  }
  return 0;
}
