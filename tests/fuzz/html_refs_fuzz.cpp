// The HTML reference reader on any bytes: its spans come in order, apart, inside the input and
// quoted as they say; and the page with every attribute written anew by HtmlAttributeText reads
// to the same places and values. SrcsetUrls on each srcset value keeps inside it, in order.
// Read in pieces of any sizes, the page gives the same places.
#include <string>

#include "content/html_refs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html = fuzz::Bytes(data, size);
  const auto refs = content::FindHtmlRefs(html);
  std::string rewritten;
  std::size_t copied = 0;
  for (const auto& ref : refs) {
    FUZZ_CHECK(copied <= ref.begin && ref.begin <= ref.end && ref.end <= size);
    const std::string_view span = html.substr(ref.begin, ref.end - ref.begin);
    rewritten.append(html.substr(copied, ref.begin - copied));
    if (ref.place == content::HtmlPlace::StyleElement) {
      FUZZ_CHECK(ref.quote == 0 && span == ref.value);
      rewritten.append(span);
    } else {
      if (ref.quote != 0)
        FUZZ_CHECK(span.size() >= 2 && span.front() == ref.quote && span.back() == ref.quote);
      else
        FUZZ_CHECK(!span.empty());
      rewritten.append(content::HtmlAttributeText(ref.value));
    }
    copied = ref.end;
    if (ref.place == content::HtmlPlace::Srcset) {
      std::size_t last = 0;
      for (const auto& c : content::SrcsetUrls(ref.value)) {
        FUZZ_CHECK(last <= c.begin && c.begin < c.end && c.end <= c.descriptors_begin &&
                   c.descriptors_begin <= c.descriptors_end &&
                   c.descriptors_end <= ref.value.size());
        last = c.descriptors_end;
      }
    }
  }
  rewritten.append(html.substr(copied));

  const auto again = content::FindHtmlRefs(rewritten);
  FUZZ_CHECK(again.size() == refs.size());
  for (std::size_t k = 0; k < refs.size(); ++k) {
    FUZZ_CHECK(again[k].place == refs[k].place && again[k].value == refs[k].value);
    if (refs[k].place != content::HtmlPlace::StyleElement) FUZZ_CHECK(again[k].quote == '"');
  }

  std::vector<content::HtmlRef> streamed;
  content::HtmlReading reading;
  fuzz::InPieces(html, [&](std::string_view held, std::size_t base, bool more) {
    content::HtmlPiece piece = content::FindHtmlRefsInPiece(held, std::move(reading), more);
    for (content::HtmlRef& ref : piece.refs) {
      FUZZ_CHECK(ref.end <= piece.done);
      ref.begin += base;
      ref.end += base;
      streamed.push_back(std::move(ref));
    }
    reading = std::move(piece.next);
    return piece.done;
  });
  FUZZ_CHECK(streamed == refs);
  return 0;
}
