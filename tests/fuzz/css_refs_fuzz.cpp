// The stylesheet reader on any bytes: each reference's span lies inside the input, after the one
// before it, from a "u" (or an escape) of url to a ")"; its value is well-formed UTF-8; and the
// stylesheet with every span replaced by CssUrlText of its value reads as the same references,
// in the same order, at the places the replacements went. Read in pieces of any sizes, the
// stylesheet gives the same references.
#include <string>
#include <vector>

#include "content/css_refs.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

// True when s is well-formed UTF-8 without a NUL.
bool IsCleanUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::optional<char32_t> c = platform::NextUtf8(s, i);
    if (!c || *c == 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view css = fuzz::Bytes(data, size);
  const std::vector<content::CssUrl> urls = content::FindCssUrls(css);

  std::string rewritten;
  std::vector<content::CssUrl> want;
  std::size_t copied = 0;
  for (const content::CssUrl& url : urls) {
    FUZZ_CHECK(copied <= url.begin && url.begin < url.end && url.end <= css.size());
    const char first = css[url.begin];
    FUZZ_CHECK(first == 'u' || first == 'U' || first == '\\');
    FUZZ_CHECK(css[url.end - 1] == ')');
    FUZZ_CHECK(IsCleanUtf8(url.value));
    rewritten.append(css.substr(copied, url.begin - copied));
    const std::string text = content::CssUrlText(url.value);
    want.push_back({rewritten.size(), rewritten.size() + text.size(), url.value});
    rewritten += text;
    copied = url.end;
  }
  rewritten.append(css.substr(copied));
  FUZZ_CHECK(content::FindCssUrls(rewritten) == want);

  std::vector<content::CssUrl> streamed;
  content::CssReading reading;
  fuzz::InPieces(css, [&](std::string_view held, std::size_t base, bool more) {
    content::CssPiece piece = content::FindCssUrlsInPiece(held, reading, more);
    for (content::CssUrl& url : piece.urls) {
      FUZZ_CHECK(url.end <= piece.done);
      url.begin += base;
      url.end += base;
      streamed.push_back(std::move(url));
    }
    reading = piece.next;
    return piece.done;
  });
  FUZZ_CHECK(streamed == urls);
  return 0;
}
